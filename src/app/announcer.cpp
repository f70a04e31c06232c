/*
 * Compares each view with the one before it and returns the texts for what changed. While a job
 * runs, the step and tenth last spoken are tracked separately, so progress held back by the
 * interval is caught up later.
 */
#include "app/announcer.h"

#include <cmath>

#include "ui/job_panel.h"

namespace zv::app {

namespace {

// Rounds down, so 0.47 gives 4; an unmeasured fraction gives 0 and never triggers a percentage.
int tenths(const std::optional<float>& fraction) {
    // A hair above so that 0.3 as a float counts as three tenths.
    return fraction ? static_cast<int>(std::floor(*fraction * 10.0f + 1e-4f)) : 0;
}

}  // namespace

std::vector<std::string> Announcer::follow(const JobView& view, double now) {
    std::vector<std::string> said;
    using Phase = JobView::Phase;
    if (view.phase == Phase::Running) {
        if (last_.phase != Phase::Running) {
            // Forgetting the old step lets a new job announce the same one again.
            stage_said_.clear();
            tenths_said_ = 0;
            progress_said_at_ = now;
        }
        if (!view.stage.empty() && view.stage != stage_said_) {
            said.push_back(view.stage);
            stage_said_ = view.stage;
            // A step's own progress starts again; what it starts from is not news.
            tenths_said_ = tenths(view.fraction);
        }
        const int now_tenths = tenths(view.fraction);
        // Ten tenths stay unspoken. A jump from 0.2 to 0.47 says only "40 %".
        if (now_tenths > tenths_said_ && now_tenths < 10 &&
            now - progress_said_at_ >= PROGRESS_ANNOUNCE_INTERVAL) {
            said.push_back(std::to_string(now_tenths * 10) + " %");
            tenths_said_ = now_tenths;
            progress_said_at_ = now;
        }
    } else if (view.phase != last_.phase) {
        if (view.phase == Phase::Done || view.phase == Phase::Failed)
            said.push_back(view.outcome);
        else if (view.phase == Phase::Cancelled)
            said.emplace_back(ui::CANCEL_TEXT);
    } else if ((view.phase == Phase::Failed || view.phase == Phase::Done) &&
               view.copied_at > last_.copied_at) {
        said.emplace_back(ui::COPIED_TEXT);
    } else if (view.phase == Phase::Done && view.folder_unshown && !last_.folder_unshown) {
        said.emplace_back(ui::NO_FILE_MANAGER_TEXT);
    }
    // Stored even when nothing is said, so each change is compared once.
    last_ = view;
    return said;
}

}  // namespace zv::app
