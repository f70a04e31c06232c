#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zv::platform {

// flock rather than fcntl locks: a flock lock belongs to the open file, so two owners in one
// process exclude each other, and closing some other descriptor of the same file never drops it.
// Close-on-exec keeps a child from holding a lock after its parent is gone.
Result<NativeHandle> FileLock::open_locked(const std::filesystem::path& path, Wait wait) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Error{std::system_category().message(errno)};
    const int operation = wait == Wait::UntilFree ? LOCK_EX : LOCK_EX | LOCK_NB;
    int locked;
    do {
        locked = ::flock(fd, operation);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0)
        return NativeHandle{fd};
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return kNoHandle;
    return Error{std::system_category().message(error)};
}

// Closing the only descriptor of the open file drops its lock.
void FileLock::close_locked(NativeHandle handle) {
    ::close(static_cast<int>(handle));
}

}  // namespace zv::platform
