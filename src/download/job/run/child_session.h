#pragma once
// One run's child as the worker sees it: the process, the two threads reading its output, the
// queue they fill and the watch on its exit, behind one call that gives the next thing to handle.
#include <chrono>
#include <cstdint>
#include <optional>

#include "download/job/run/child_exit_watch.h"
#include "download/job/run/line_queue.h"
#include "download/job/run/output_line.h"
#include "download/job/run/thread_launch.h"
#include "platform/process.h"
#include "platform/result.h"

namespace zv::job {

// The earlier of two deadlines, where nothing stands for none.
std::optional<std::chrono::steady_clock::time_point> earliest(
    std::optional<std::chrono::steady_clock::time_point> a,
    std::optional<std::chrono::steady_clock::time_point> b);

class ChildSession {
  public:
    using Clock = std::chrono::steady_clock;

    // Worker thread, with `child` started and its id published. Starts one reader thread per
    // pipe and the watch on its exit. When a reader cannot start, nobody would drain the child's
    // output, so the child is stopped and the failure returned.
    static Result<ChildSession> start(platform::ChildProcess child, const ThreadLauncher& launch);

    struct Event {
        enum class Kind {
            Line,      // the child printed `line`
            Ended,     // its output ended, or its pipes stayed open past their grace
            Deadline,  // the caller's deadline came first
        };
        Kind kind;
        std::optional<OutputLine> line;
    };
    // Worker thread. Waits for the next line until `deadline` (without one, until a line or the
    // end). The child's exit is handled here: once it has exited, its pipes get kPipesAfterExit,
    // then what is left of its tree is ended, and the wait stops kCloseAfterTreeEnd later (see
    // ChildExitWatch). After Ended, no more events come.
    Event next(std::optional<Clock::time_point> deadline);

    std::uint32_t pid() const { return child_.pid(); }
    // Worker thread, after Ended: reaps the child and gives its exit code.
    Result<int> wait() { return child_.wait(); }

  private:
    ChildSession(platform::ChildProcess child, LineConsumer consumer, const ThreadLauncher& launch);

    platform::ChildProcess child_;
    LineConsumer consumer_;
    ChildExitWatch exit_watch_;
};

}  // namespace zv::job
