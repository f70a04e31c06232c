#include "platform/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zv::platform {
namespace {

// The one owner of a descriptor opened here.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now, so that a failed close (a delayed write error) can be reported.
    int close() { return ::close(std::exchange(fd_, -1)); }

  private:
    int fd_;
};

Error os_error(std::string_view what, const std::filesystem::path& path) {
    const int code = errno;
    // Unlike strerror, the category's message is safe on any thread.
    return Error{std::string(what) + " " + path.string() + ": " +
                 std::system_category().message(code)};
}

int open_retrying(const std::filesystem::path& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    FileDescriptor file(open_retrying(path, O_RDONLY));
    if (file.get() < 0)
        return os_error("open", path);
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n == 0)
            return content;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return os_error("read", path);
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

Status write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    FileDescriptor file(open_retrying(path, O_WRONLY | O_CREAT | O_TRUNC));
    if (file.get() < 0)
        return os_error("open", path);
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return os_error("write", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // A failed close may be the first news of a write that did not reach the disk. It is not
    // retried after EINTR: on Linux the descriptor is gone either way.
    if (file.close() != 0)
        return os_error("close", path);
    return Ok{};
}

}  // namespace zv::platform
