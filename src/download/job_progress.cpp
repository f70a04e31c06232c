/*
 * Turns tool steps and byte counts into the text and bar of a job's record. A step leaves behind
 * the figures mode, label and speed meter that later byte reports read. Texts are built before the
 * lock is taken and moved in under it, which keeps the lock short.
 */
#include "download/job_progress.h"

#include <string>

#include "download/shared/text_format.h"
#include "download/tools/tool_wording.h"

namespace zv::job {

void JobProgress::step(const tools::Step& step) noexcept {
    using tools::Detail;
    using tools::Measure;
    try {
        figures_ = step.figures;
        // A detail without a figures label keeps the earlier one for the lines bytes() writes.
        if (!tools::figures_label(step.detail).empty())
            label_ = step.detail;
        if (step.measure == Measure::Bytes) {
            speed_.emplace(tools::RecentSpeed::Clock::now());
            last_done_ = 0;
        }
        std::string stage(tools::stage_text(step.stage));
        std::string detail(tools::detail_text(step.detail));
        job_.with_lock([&](JobState& state) {
            state.stage = std::move(stage);
            if (step.detail != Detail::Keep)
                state.detail = std::move(detail);
            // Unpacking leaves the bar's value where it stood, though it too is shown as
            // indeterminate.
            if (step.measure != Measure::Unpacking)
                state.progress = 0.0f;
            state.indeterminate = step.measure != Measure::Bytes;
        });
    } catch (...) {
        // A line that cannot be shown leaves the job as it goes.
    }
}

void JobProgress::bytes(std::uint64_t done, std::optional<std::uint64_t> total) noexcept {
    try {
        const auto now = tools::RecentSpeed::Clock::now();
        // A download that starts again counts from nothing.
        if (!speed_ || done < last_done_)
            speed_.emplace(now);
        last_done_ = done;
        const double speed = speed_->update(now, done);
        const bool summed = figures_ == tools::Figures::DoneOfTotal;
        std::string detail;
        // With nothing done yet, the step's words stand in place of a zero size and speed.
        if (summed && done == 0) {
            detail = tools::detail_text(label_);
        } else {
            detail = std::string(tools::figures_label(label_)) + " \u00B7 " +
                     format_size(static_cast<double>(done));
            if (summed && total && *total > 0)
                detail += " / " + format_size(static_cast<double>(*total));
            detail += " \u00B7 " + format_speed(speed);
        }
        job_.with_lock([&](JobState& state) {
            // An absent or zero total leaves the bar alone and avoids dividing by zero; 50 of 200
            // gives 0.25.
            if (total && *total > 0) {
                state.progress =
                    static_cast<float>(static_cast<double>(done) / static_cast<double>(*total));
            }
            state.detail = std::move(detail);
        });
    } catch (...) {
    }
}

}  // namespace zv::job
