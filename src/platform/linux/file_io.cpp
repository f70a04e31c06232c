#include "platform/file_io.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/open_file.h"

namespace zv::platform {

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    auto file = OpenFile::open_for_reading(path);
    if (!file)
        return Error{file.error()};
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(file.value().descriptor(), buffer, sizeof buffer);
        if (n == 0)
            return content;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Unlike strerror, the category's message is safe on any thread.
            return Error{std::system_category().message(errno)};
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

Status write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    auto file = OpenFile::create(path);
    if (!file)
        return Error{file.error()};
    if (Status written = file.value().write_all(bytes); !written)
        return written;
    // A failed close may be the first news of a write that did not reach the disk.
    return file.value().close();
}

}  // namespace zv::platform
