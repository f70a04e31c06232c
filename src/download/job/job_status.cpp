#include "download/job/job_status.h"

namespace zv::job {

bool take_outcome(SharedJob& job, JobStatus& status) {
    if (!is_running(status))
        return false;
    std::optional<JobOutcome> outcome = job.take_published_outcome();
    if (!outcome)
        return false;
    if (auto* success = std::get_if<Success>(&*outcome)) {
        status = Done{std::move(success->final_path), std::move(success->list)};
    } else if (is_cancel(*outcome)) {
        status = Cancelled{};
    } else {
        Failure& failure = std::get<Failure>(*outcome);
        status = Failed{std::move(failure.message), std::move(failure.cookies_browser),
                        std::move(failure.whole_text), failure.resume_from};
    }
    return true;
}

}  // namespace zv::job
