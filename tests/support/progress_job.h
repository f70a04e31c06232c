#pragma once
// A job's record that the tools can be handed as they are in a job: what they tell goes through
// the job's own adapter, so a test reads the record the user's screen shows.
#include "download/job_progress.h"
#include "download/shared/shared_job.h"
#include "download/tools/tool_progress.h"

namespace zv::test {

class ProgressJob : public job::SharedJob {
  public:
    ProgressJob() : progress_(*this) {}
    ProgressJob(const ProgressJob&) = delete;
    ProgressJob& operator=(const ProgressJob&) = delete;

    operator tools::ToolProgress&() { return progress_; }
    tools::ToolProgress& progress() { return progress_; }

  private:
    job::JobProgress progress_;
};

}  // namespace zv::test
