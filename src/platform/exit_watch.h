#pragma once
// Learning that a child has exited without reaping it, for a thread other than its owner's: the
// owner may still be busy with the child's output, which something the child started can keep
// open long after the child itself is gone.
#include "platform/file_descriptor.h"
#include "platform/process.h"
#include "platform/result.h"

namespace zv::platform {

// A reference to one child that tells when it has exited. Move-only; it holds its own reference
// to the process (a pidfd on Linux, a process handle on Windows), so it stays valid and never
// names another process, however long it outlives the child's reaping.
class ExitWatch {
  public:
    // The thread that owns `child`, while the child is still unreaped there. The error is the OS
    // error text (for example on a Linux kernel older than 5.3, which has no pidfd).
    static Result<ExitWatch> of(const ChildProcess& child);

    // Any one thread at a time. Blocks, without a time limit, until the child has exited, and
    // returns at once when it already has (reaped or not). Never reaps it: the owner's wait()
    // still gives the exit code. The error is the OS error text; the child may then still run.
    Status wait() const;

  private:
    explicit ExitWatch(FileDescriptor process) : process_(std::move(process)) {}
    FileDescriptor process_;
};

}  // namespace zv::platform
