/*
 * Implements OpenFile on raw POSIX descriptors. Opening, reading and writing start again when a
 * signal interrupts them, and other failures come back as the system's message for errno.
 */
#include "platform/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zv::platform {
namespace {

// Call it straight after the failed call, since any later library call may change errno.
Error last_os_error() {
    return Error{std::system_category().message(errno)};
}

int open_retrying(const std::filesystem::path& path, int flags) {
    int fd;
    do {
        // The mode counts only when O_CREAT makes a new file, and the umask still narrows it.
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int descriptor(const FileDescriptor& owner) {
    return static_cast<int>(owner.get());
}

}  // namespace

Result<OpenFile> OpenFile::create(const std::filesystem::path& path) {
    const int fd = open_retrying(path, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0)
        return last_os_error();
    return OpenFile(fd);
}

Result<OpenFile> OpenFile::open_for_reading(const std::filesystem::path& path) {
    const int fd = open_retrying(path, O_RDONLY);
    if (fd < 0)
        return last_os_error();
    return OpenFile(fd);
}

Status OpenFile::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor(handle_), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return last_os_error();
        }
        // write may take only part of the data: if 4 of 10 bytes go out, the loop continues with
        // the other 6.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return Ok{};
}

Result<std::size_t> OpenFile::read_some(std::span<char> buffer) {
    for (;;) {
        const ssize_t count = ::read(descriptor(handle_), buffer.data(), buffer.size());
        // Zero is a success too: for a non-empty buffer it means the end of the file. A count
        // below the buffer's size is not an error.
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return last_os_error();
    }
}

Result<std::int64_t> OpenFile::seek(std::int64_t offset, SeekFrom from) {
    const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR
                                                                                        : SEEK_END;
    const off_t position = ::lseek(descriptor(handle_), static_cast<off_t>(offset), whence);
    if (position < 0)
        return last_os_error();
    return static_cast<std::int64_t>(position);
}

// The handle gives up the descriptor before the call, so nothing closes that number a second time
// after it may have been reused.
Status OpenFile::close() {
    // Not retried after EINTR: on Linux the descriptor is gone either way.
    if (::close(static_cast<int>(handle_.release())) != 0)
        return last_os_error();
    return Ok{};
}

}  // namespace zv::platform
