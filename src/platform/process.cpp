/*
 * Hands a child's pid, handles, pipes and guard from one owner to the next as a unit. A moved-from
 * object is left with pid -1 and kNoHandle, so the child has one owner at a time.
 */
#include "platform/process.h"

#include <utility>

// Ownership of a child, the same on every system: whatever is still owned goes through
// kill_and_reap.
namespace zv::platform {

ChildProcess::ChildProcess(int pid, NativeHandle process, NativeHandle tree, FileDescriptor out,
                           FileDescriptor err, ProcessGuardHandle guard)
    : pid_(pid),
      process_(process),
      tree_(tree),
      stdout_(std::move(out)),
      stderr_(std::move(err)),
      guard_(std::move(guard)) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      process_(std::exchange(other.process_, kNoHandle)),
      tree_(std::exchange(other.tree_, kNoHandle)),
      stdout_(std::move(other.stdout_)),
      stderr_(std::move(other.stderr_)),
      guard_(std::move(other.guard_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    // Assigning an object to itself would otherwise end the child it should keep.
    if (this != &other) {
        // The old child must be ended before its pid and handles are overwritten, as they are the
        // only record of it here.
        kill_and_reap();
        pid_ = std::exchange(other.pid_, -1);
        process_ = std::exchange(other.process_, kNoHandle);
        tree_ = std::exchange(other.tree_, kNoHandle);
        stdout_ = std::move(other.stdout_);
        stderr_ = std::move(other.stderr_);
        guard_ = std::move(other.guard_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    kill_and_reap();
}

}  // namespace zv::platform
