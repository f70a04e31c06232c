#include "platform/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zv::platform {
namespace {

Error last_os_error() {
    return Error{std::system_category().message(errno)};
}

int open_retrying(const std::filesystem::path& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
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

OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OpenFile::~OpenFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

Status OpenFile::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return last_os_error();
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return Ok{};
}

Status OpenFile::close() {
    // Not retried after EINTR: on Linux the descriptor is gone either way.
    if (::close(std::exchange(fd_, -1)) != 0)
        return last_os_error();
    return Ok{};
}

}  // namespace zv::platform
