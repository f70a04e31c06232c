// Linked into every Windows test program. Under Wine a case that hangs would otherwise be seen
// only at ctest's limit for the whole program, without its name: past a generous limit per case
// this names the case and ends the program with a failure.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace zv::test {
namespace {

// Far above what any case takes on a busy machine; a hang is what it catches, not slowness.
constexpr std::chrono::seconds kCaseLimit{120};

class CaseWatchdog : public ::testing::EmptyTestEventListener {
  public:
    ~CaseWatchdog() override { stop(); }

    // GoogleTest calls these on the main thread; the watchdog's own thread only waits.
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        watcher_ = std::thread([this] { watch(); });
    }

    void OnTestStart(const ::testing::TestInfo& info) override {
        const std::lock_guard lock(mutex_);
        running_ = std::string(info.test_suite_name()) + "." + info.name();
        ++started_;
        changed_.notify_one();
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::lock_guard lock(mutex_);
        running_.clear();
        changed_.notify_one();
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override { stop(); }

  private:
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
            changed_.notify_one();
        }
        if (watcher_.joinable())
            watcher_.join();
    }

    void watch() {
        std::unique_lock lock(mutex_);
        while (!ending_) {
            if (running_.empty()) {
                changed_.wait(lock);
                continue;
            }
            const std::uint64_t watched = started_;
            const auto deadline = std::chrono::steady_clock::now() + kCaseLimit;
            const auto moved_on = [&] {
                return ending_ || started_ != watched || running_.empty();
            };
            if (changed_.wait_until(lock, deadline, moved_on))
                continue;
            std::fprintf(stderr, "\n%s ran past its limit of %lld s: ended\n", running_.c_str(),
                         static_cast<long long>(kCaseLimit.count()));
            std::fflush(stdout);
            std::fflush(stderr);
            // The hung case still holds whatever it holds: no destructor may wait for it.
            std::_Exit(3);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string running_;        // the case that runs, empty between cases
    std::uint64_t started_ = 0;  // cases started so far: tells a repeated case from the last run
    bool ending_ = false;
    std::thread watcher_;
};

// Registered before main() runs the cases; GoogleTest owns and deletes the listener.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CaseWatchdog);
    return true;
}();

}  // namespace
}  // namespace zv::test
