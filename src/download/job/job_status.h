#pragma once
// The interface's own view of the current job, kept by the application, not in SharedJob.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "download/shared/shared_job.h"

namespace zv::job {

struct Idle {};
struct Running {};
struct Done {
    std::optional<std::filesystem::path> final_path;
    double since = 0.0;  // frame time at which the outcome was taken
};
struct Failed {
    std::string message;
    double since = 0.0;
    std::string cookies_browser = {};  // the browser a retry with cookies would use; empty: none
    std::string whole_text = {};       // what a copy gives; empty: the message (see Failure)
};
struct Cancelled {
    double since = 0.0;
};

using JobStatus = std::variant<Idle, Running, Done, Failed, Cancelled>;

inline bool is_running(const JobStatus& status) {
    return std::holds_alternative<Running>(status);
}

// Interface thread, once per frame before drawing. While `status` is Running, moves a published
// outcome out of `job` and turns it into Done, Failed or Cancelled stamped with `now`; a Failed
// also sets `error_flash_at` to `now` so the row shakes. Does nothing in any other status, so an
// outcome is taken exactly once.
void take_outcome(SharedJob& job, JobStatus& status, double now, double& error_flash_at);

}  // namespace zv::job
