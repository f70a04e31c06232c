#pragma once
// The tools' progress shown in a job's record: a step becomes the headline and the line under it
// in the tools' words, a download's bytes the bar, its size and its speed, and a cancel is the
// one the interface asked for in the record.
#include <chrono>
#include <cstdint>
#include <optional>

#include "download/shared/shared_job.h"
#include "download/tools/recent_speed.h"
#include "download/tools/tool_progress.h"

namespace zv::job {

class JobProgress final : public tools::ToolProgress {
  public:
    // `job` outlives this object.
    explicit JobProgress(SharedJob& job) : job_(job) {}

    void step(const tools::Step& step) noexcept override;
    void bytes(std::uint64_t done, std::optional<std::uint64_t> total) noexcept override;
    bool cancelled() const noexcept override { return cancel_was_requested(job_); }

  private:
    SharedJob& job_;
    tools::Figures figures_ = tools::Figures::Done;
    tools::Detail label_ = tools::Detail::FirstInstall;  // the words before the figures
    std::optional<tools::RecentSpeed> speed_;            // from the step's start
    std::uint64_t last_done_ = 0;
};

}  // namespace zv::job
