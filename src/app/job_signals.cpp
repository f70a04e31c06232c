/*
 * Picks the window title and the taskbar button's state from the job's status, starting from the
 * plain title and an untouched button, which any status matched by no branch keeps.
 */
#include "app/job_signals.h"

#include <algorithm>
#include <cmath>

#include "app/window_options.h"

namespace zv::app {

JobSignals job_signals(const job::JobStatus& status, float shown_progress, bool indeterminate) {
    using platform::ButtonState;
    JobSignals signals{APP_NAME, {}};
    if (std::holds_alternative<job::Failed>(status)) {
        signals.button.state = ButtonState::Error;
    } else if (job::is_running(status) && indeterminate) {
        signals.button.state = ButtonState::Indeterminate;
    } else if (job::is_running(status)) {
        const float fraction = std::clamp(shown_progress, 0.0f, 1.0f);
        const int percent = static_cast<int>(std::round(fraction * 100.0f));
        signals.title = std::to_string(percent) + " % \u00B7 " + APP_NAME;
        // A fraction of 0.4237 gives 42 in the title and 424 here, because each figure is rounded
        // from the fraction itself.
        signals.button = {ButtonState::Normal, static_cast<int>(std::round(fraction * 1000.0f))};
    }
    return signals;
}

}  // namespace zv::app
