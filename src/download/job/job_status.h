#pragma once
// The interface's own view of the current job, kept by the application, not in SharedJob. It says
// what happened, never when: the application stamps the moments it animates from.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "download/shared/shared_job.h"

namespace zv::job {

struct Idle {};
struct Running {};
// A job's end as its worker published it, held as it came.
using Done = Success;
using Failed = Failure;

using JobStatus = std::variant<Idle, Running, Done, Failed, Cancelled>;

inline bool is_running(const JobStatus& status) {
    return std::holds_alternative<Running>(status);
}

// Interface thread, once per frame before drawing. While `status` is Running, moves a published
// outcome out of `job`, turns it into Done, Failed or Cancelled and returns true. Does nothing in
// any other status, and returns false then and while no outcome is published, so an outcome is
// taken exactly once.
bool take_outcome(SharedJob& job, JobStatus& status);

}  // namespace zv::job
