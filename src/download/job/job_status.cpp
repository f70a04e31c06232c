/*
 * Hands a job's published end to the interface's status, where the type held by the outcome picks
 * the alternative.
 */
#include "download/job/job_status.h"

namespace zv::job {

bool take_outcome(SharedJob& job, JobStatus& status) {
    if (!is_running(status))
        return false;
    std::optional<JobOutcome> outcome = job.take_published_outcome();
    if (!outcome)
        return false;
    std::visit([&status](auto&& end) { status = std::move(end); }, std::move(*outcome));
    return true;
}

}  // namespace zv::job
