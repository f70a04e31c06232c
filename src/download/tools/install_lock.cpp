#include "download/tools/install_lock.h"

#include <chrono>
#include <string>
#include <thread>

#include "download/shared/data_folders.h"

namespace zv::tools {
namespace {

constexpr std::string_view kWaitingDetail = "EN ATTENTE D'UNE AUTRE FENÊTRE";
constexpr std::chrono::milliseconds kRetry{100};

}  // namespace

std::filesystem::path install_lock_path() {
    return folders::data_dir() / "bin.lock";
}

Result<platform::FileLock> wait_for_install_lock(job::SharedJob& job, std::string_view stage) {
    const std::filesystem::path path = install_lock_path();
    bool shown = false;
    // Polled rather than waited for, so that a cancel is seen while another window installs.
    while (true) {
        auto attempt = platform::FileLock::try_acquire(path);
        if (!attempt)
            return Error{attempt.error()};
        if (attempt.value())
            return std::move(*attempt.value());
        if (!shown) {
            job.with_lock([&](job::JobState& state) {
                state.stage = std::string(stage);
                state.detail = std::string(kWaitingDetail);
                state.progress = 0.0f;
                state.indeterminate = true;
            });
            shown = true;
        }
        if (job::cancel_was_requested(job))
            return Error{std::string(job::CANCEL_MARKER)};
        std::this_thread::sleep_for(kRetry);
    }
}

}  // namespace zv::tools
