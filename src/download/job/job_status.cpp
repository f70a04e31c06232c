#include "download/job/job_status.h"

namespace zv::job {

void take_outcome(SharedJob& job, JobStatus& status, double now, double& error_flash_at) {
    if (!is_running(status)) return;
    std::optional<JobOutcome> outcome = job.take_published_outcome();
    if (!outcome) return;
    if (auto* success = std::get_if<Success>(&*outcome)) {
        status = Done{std::move(success->final_path), now};
    } else if (is_cancel(*outcome)) {
        status = Cancelled{now};
    } else {
        Failure& failure = std::get<Failure>(*outcome);
        status = Failed{std::move(failure.message), now, std::move(failure.cookies_browser),
                        std::move(failure.whole_text)};
        error_flash_at = now;
    }
}

}  // namespace zv::job
