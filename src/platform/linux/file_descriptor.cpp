#include "platform/file_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zv::platform {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    return std::exchange(fd_, -1);
}

void FileDescriptor::close() {
    // Linux releases the descriptor even when close reports EINTR, so it is never retried.
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

Result<std::size_t> FileDescriptor::read_some(std::span<char> buffer) const {
    for (;;) {
        ssize_t count = ::read(fd_, buffer.data(), buffer.size());
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return Error{std::generic_category().message(errno)};
    }
}

}  // namespace zv::platform
