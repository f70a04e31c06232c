/*
 * Repeats a step until it succeeds, fails for a lasting reason, runs out of time or is cancelled.
 * Renaming a file and starting a child both go through the loop in retry_while_held, whose time
 * limit and watcher are process-wide settings behind one mutex.
 */
#include "download/shared/held_file_retry.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/file_placement.h"
#include "platform/system_failure.h"

namespace zv::job {
namespace {

using namespace std::chrono;

constexpr milliseconds kDefaultPatience{10'000};
constexpr milliseconds kFirstWait{50};
constexpr milliseconds kLongestWait{1'000};

struct RetrySettings {
    std::mutex mutex;
    milliseconds patience = kDefaultPatience;
    std::function<void(std::error_code)> watcher;
};

RetrySettings& settings() {
    static RetrySettings shared;
    return shared;
}

void tell_watcher(std::error_code code) {
    std::function<void(std::error_code)> watcher;
    {
        // Copied under the lock but called after its release, so a watcher may call the setters,
        // which take the same non-recursive mutex.
        std::lock_guard lock(settings().mutex);
        watcher = settings().watcher;
    }
    if (watcher)
        watcher(code);
}

}  // namespace

milliseconds held_file_patience() {
    std::lock_guard lock(settings().mutex);
    return settings().patience;
}

void set_held_file_patience(milliseconds patience) {
    std::lock_guard lock(settings().mutex);
    settings().patience = patience;
}

void watch_held_file_retries(std::function<void(std::error_code)> watcher) {
    std::lock_guard lock(settings().mutex);
    settings().watcher = std::move(watcher);
}

std::error_code retry_while_held(const std::function<std::error_code()>& attempt,
                                 const std::function<bool()>& cancelled) {
    const auto deadline = steady_clock::now() + held_file_patience();
    milliseconds wait = kFirstWait;
    for (;;) {
        const std::error_code code = attempt();
        if (!code || !platform::may_be_held_for_a_moment(code))
            return code;
        const auto now = steady_clock::now();
        // Tested after the try, so a zero patience or an earlier cancel still gets one attempt.
        if (now >= deadline || (cancelled && cancelled()))
            return code;
        tell_watcher(code);
        // Cut to the time left, so the last try falls near the deadline: with 10 s and instant
        // tries, the waits are 50, 100, 200, 400, 800, eight times 1000, then 450 ms.
        std::this_thread::sleep_for(std::min(wait, duration_cast<milliseconds>(deadline - now)));
        wait = std::min(wait * 2, kLongestWait);
    }
}

std::error_code rename_when_released(const std::filesystem::path& from,
                                     const std::filesystem::path& to) {
    return retry_while_held([&] { return platform::rename_replacing(from, to); });
}

Result<platform::ChildProcess> start_when_released(const platform::Command& command,
                                                   const std::function<bool()>& cancelled) {
    std::optional<Result<platform::ChildProcess>> started;
    retry_while_held(
        [&] {
            started.reset();
            started.emplace(platform::ChildProcess::start(command));
            return started->ok() ? std::error_code() : started->error_code();
        },
        cancelled);
    // Filled by now, since the loop makes at least one attempt; the Result carries the last error,
    // so the loop's own code is not needed.
    return std::move(*started);
}

}  // namespace zv::job
