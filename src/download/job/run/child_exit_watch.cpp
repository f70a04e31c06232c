#include "download/job/run/child_exit_watch.h"

#include <utility>

#include "platform/exit_watch.h"

namespace zv::job {

ChildExitWatch::ChildExitWatch(const platform::ChildProcess& child, const LineConsumer& consumer,
                               const ThreadLauncher& launch)
    : pid_(child.pid()) {
    auto watch = platform::ExitWatch::of(child);
    if (!watch)
        return;
    // The waker is no producer end: the queue still closes when both pipes end, whenever this
    // thread wakes the consumer.
    (void)launch([watch = std::move(watch).value(), waker = consumer.waker()]() mutable {
        if (watch.wait())
            waker.wake();
    });
}

void ChildExitWatch::exited() {
    if (!deadline_ && !tree_ended_)
        deadline_ = std::chrono::steady_clock::now() + kPipesAfterExit;
}

bool ChildExitWatch::deadline_passed() {
    if (tree_ended_) {
        deadline_.reset();
        return false;
    }
    // The child is still unreaped, so its id still names its tree. Where an unreaped child keeps
    // the tree present (a Linux process group with a zombie leader), the whole grace is waited.
    platform::end_process_tree(pid_, kTreeGraceAfterExit);
    tree_ended_ = true;
    deadline_ = std::chrono::steady_clock::now() + kCloseAfterTreeEnd;
    return true;
}

}  // namespace zv::job
