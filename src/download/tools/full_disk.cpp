#include "download/tools/full_disk.h"

#include <cstdint>
#include <system_error>

namespace zv::tools {
namespace {

// Below this much room, a write that failed found the disk full.
constexpr std::uintmax_t kFullDiskRoom = 1 << 20;

}  // namespace

Error write_failure(std::string text, const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(file.parent_path(), error);
    if (!error && space.available < kFullDiskRoom)
        return Error{std::string(TOOLS_DISK_FULL)};
    return Error{std::move(text)};
}

}  // namespace zv::tools
