#pragma once
// Ending the wait for a child's output once the child has exited. Something it started (its
// ffmpeg, any process that inherited its standard streams) can hold the pipes open long after
// it, and the line queue closes only when both pipes have ended.
#include <chrono>
#include <cstdint>
#include <optional>

#include "download/job/run/line_queue.h"
#include "download/job/run/thread_launch.h"
#include "platform/process.h"

namespace zv::job {

// How long the pipes may stay open once the child has exited: ample for the readers to pass on
// what it printed just before, short enough that a job never seems to hang.
inline constexpr std::chrono::milliseconds kPipesAfterExit{1500};
// The grace for what is left of the tree then. The child itself is gone, so its own cleanup is
// not what is waited for.
inline constexpr std::chrono::milliseconds kTreeGraceAfterExit{300};
// How long the queue may take to close once the tree was ended. Only a process that left the
// tree on purpose can still hold a pipe then; its reader is left to end when the pipe does (or
// fail its next send).
inline constexpr std::chrono::milliseconds kCloseAfterTreeEnd{300};

// The worker thread's watch on its child's exit, while it receives the child's lines.
class ChildExitWatch {
  public:
    // Worker thread, with `child` started and unreaped and its readers running. Starts a thread
    // that wakes `consumer` once the child has exited; that thread ends when the child does.
    // When the watch or its thread cannot be had, the consumer is never woken and the job ends
    // when both pipes do, as it would without the watch.
    ChildExitWatch(const platform::ChildProcess& child, const LineConsumer& consumer,
                   const ThreadLauncher& launch);

    // Worker thread: the consumer was woken, so the child has exited.
    void exited();
    // When the worker must call deadline_passed(); nothing while the child runs or after the
    // last deadline.
    std::optional<std::chrono::steady_clock::time_point> deadline() const { return deadline_; }
    // Worker thread, at deadline(). The first time, ends what is left of the child's tree (it
    // blocks for up to kTreeGraceAfterExit) and returns true: wait on for the queue to close. The
    // second time returns false: stop waiting for it.
    bool deadline_passed();

  private:
    std::uint32_t pid_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    bool tree_ended_ = false;
};

}  // namespace zv::job
