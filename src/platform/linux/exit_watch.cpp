#include "platform/exit_watch.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zv::platform {

// The pid cannot have gone to another process yet: the caller has not reaped the child. From here
// on the pidfd names that process only, and reads as ready once it has exited.
Result<ExitWatch> ExitWatch::of(const ChildProcess& child) {
    // Through syscall: the header of Debian 12's C library declares the wrapper without C linkage,
    // so C++ cannot link it. The descriptor is close-on-exec.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child.pid(), 0U));
    if (pidfd < 0)
        return Error{std::generic_category().message(errno)};
    return ExitWatch(FileDescriptor(pidfd));
}

Status ExitWatch::wait() const {
    pollfd exited{static_cast<int>(process_.get()), POLLIN, 0};
    while (poll(&exited, 1, -1) < 0) {
        if (errno != EINTR)
            return Error{std::generic_category().message(errno)};
    }
    return Ok{};
}

}  // namespace zv::platform
