#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zv::platform {
namespace {

constexpr int kHeldElsewhere = -1;

// The locked descriptor, or kHeldElsewhere when `operation` has LOCK_NB and another owner holds
// the lock. flock rather than fcntl locks: a flock lock belongs to the open file, so two owners
// in one process exclude each other, and closing some other descriptor of the same file never
// drops it. Close-on-exec keeps a child from holding a lock after its parent is gone.
Result<int> open_locked(const std::filesystem::path& path, int operation) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Error{std::system_category().message(errno)};
    int locked;
    do {
        locked = ::flock(fd, operation);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return kHeldElsewhere;
    return Error{std::system_category().message(error)};
}

}  // namespace

Result<FileLock> FileLock::acquire(const std::filesystem::path& path) {
    auto fd = open_locked(path, LOCK_EX);
    if (!fd)
        return Error{fd.error()};
    return FileLock(fd.value());
}

Result<std::optional<FileLock>> FileLock::try_acquire(const std::filesystem::path& path) {
    auto fd = open_locked(path, LOCK_EX | LOCK_NB);
    if (!fd)
        return Error{fd.error()};
    if (fd.value() == kHeldElsewhere)
        return std::optional<FileLock>();
    return std::optional<FileLock>(FileLock(fd.value()));
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() {
    // Closing the only descriptor of the open file drops its lock.
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

}  // namespace zv::platform
