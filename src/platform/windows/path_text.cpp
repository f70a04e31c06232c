/*
 * Converts paths to UTF-8 text and back through their native wide form, without the ANSI code
 * page.
 */
#include "platform/path_text.h"

#include "platform/windows/wide_text.h"

namespace zv::platform {

std::string path_text(const std::filesystem::path& path) {
    return windows::utf8_from_wide(path.native());
}

std::filesystem::path path_from_text(std::string_view utf8) {
    return std::filesystem::path(windows::wide_from_utf8(utf8));
}

}  // namespace zv::platform
