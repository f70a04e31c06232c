#include "platform/file_io.h"

#include <array>

#include "platform/open_file.h"

// Built on OpenFile alone, so one file serves every system.
namespace zv::platform {

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    auto file = OpenFile::open_for_reading(path);
    if (!file)
        return file.failure();
    std::string content;
    std::array<char, 8192> buffer;
    for (;;) {
        auto count = file.value().read_some(buffer);
        if (!count)
            return count.failure();
        if (count.value() == 0)
            return content;
        content.append(buffer.data(), count.value());
    }
}

Status write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    auto file = OpenFile::create(path);
    if (!file)
        return file.failure();
    if (Status written = file.value().write_all(bytes); !written)
        return written;
    // A failed close may be the first news of a write that did not reach the disk.
    return file.value().close();
}

}  // namespace zv::platform
