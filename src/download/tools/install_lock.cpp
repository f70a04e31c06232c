/*
 * Polls the lock file until this caller holds it. An attempt has three outcomes: an error ends the
 * wait, a lock is handed to the caller, and an empty result means another holder, so the loop
 * sleeps and tries again.
 */
#include "download/tools/install_lock.h"

#include <chrono>
#include <string>
#include <thread>

#include "download/shared/data_folders.h"

namespace zv::tools {
namespace {

constexpr std::chrono::milliseconds kRetry{100};

}  // namespace

std::filesystem::path install_lock_path() {
    return folders::data_dir() / "bin.lock";
}

Result<platform::FileLock> wait_for_install_lock(ToolProgress& progress, Stage stage) {
    const std::filesystem::path path = install_lock_path();
    bool shown = false;
    // Polled rather than waited for, so that a cancel is seen while another window installs.
    while (true) {
        auto attempt = platform::FileLock::try_acquire(path);
        if (!attempt)
            return attempt.failure();
        if (attempt.value())
            return std::move(*attempt.value());
        if (!shown) {
            progress.step({stage, Detail::WaitingForWindow, Measure::Waiting});
            shown = true;
        }
        // Asked only after an attempt found the lock held, so a free lock is taken even when a
        // cancel is pending.
        if (progress.cancelled())
            return cancellation();
        std::this_thread::sleep_for(kRetry);
    }
}

}  // namespace zv::tools
