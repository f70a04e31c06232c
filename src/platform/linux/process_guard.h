#pragma once
// How the Linux build ends a child's whole process group when this program dies, however it
// dies (SIGKILL and crashes included): a small process of its own, forked at the child's start,
// that blocks reading a pipe whose only writing end stays in this program. The kernel closes that
// end when this program ends, the read returns, and the guard ends the group: SIGTERM, then
// SIGKILL after the grace. While the child's owner is still there, it dismisses the guard
// instead. The parent-death signal alone reaches only the child itself, and only when the thread
// that started it ends; what the child started (yt-dlp's ffmpeg) would run on.
#include <sys/types.h>

#include <chrono>
#include <memory>

#include "platform/file_descriptor.h"
#include "platform/result.h"

namespace zv::platform {

class ProcessGuard {
  public:
    // Any thread. Forks the guard of process group `group`, which must exist. The guard keeps
    // no descriptor but its end of the pipe, sits in a process group of its own (signals sent to
    // this program's group or to `group` do not reach it) and blocks every signal but SIGKILL.
    // The error is the OS error text.
    static Result<std::unique_ptr<ProcessGuard>> watch(pid_t group, std::chrono::milliseconds grace);

    ProcessGuard(const ProcessGuard&) = delete;
    ProcessGuard& operator=(const ProcessGuard&) = delete;
    // Dismisses the guard: kills it before it has seen anything, and reaps it. The group is left
    // as it is.
    ~ProcessGuard();

    pid_t pid() const { return pid_; }

  private:
    ProcessGuard(pid_t pid, FileDescriptor watched) : pid_(pid), watched_(std::move(watched)) {}

    pid_t pid_;
    FileDescriptor watched_;  // the writing end; nothing is ever written to it
};

}  // namespace zv::platform
