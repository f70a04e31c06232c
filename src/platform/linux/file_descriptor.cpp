#include "platform/file_descriptor.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zv::platform {

void FileDescriptor::close() {
    // Linux releases the descriptor even when close reports EINTR, so it is never retried.
    if (handle_ >= 0)
        ::close(static_cast<int>(std::exchange(handle_, kNoHandle)));
}

Result<std::size_t> FileDescriptor::read_some(std::span<char> buffer) const {
    for (;;) {
        ssize_t count = ::read(static_cast<int>(handle_), buffer.data(), buffer.size());
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return Error{std::generic_category().message(errno)};
    }
}

}  // namespace zv::platform
