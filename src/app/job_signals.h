#pragma once
// What the window tells of the job beyond the screen: its title and its taskbar button. Pure;
// the interface thread computes them once a frame.
#include <string>

#include "download/job/job_status.h"
#include "platform/window_signals.h"

namespace zv::app {

struct JobSignals {
    std::string title;                // the window's title
    platform::ButtonProgress button;  // the taskbar button's progress
    bool operator==(const JobSignals&) const = default;
};

// While a job runs with a known size: "42 % · ZovezaVorarovero", the percentage the bar shows
// (`shown_progress`, rounded as its own figure) and the button's bar at the same place; while its
// size is unknown the plain title and the button's moving bar. A failure turns the button to the
// failure colour for as long as the error is shown; any other state shows the plain title and
// no progress.
JobSignals job_signals(const job::JobStatus& status, float shown_progress, bool indeterminate);

}  // namespace zv::app
