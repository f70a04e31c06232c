#include "platform/path_text.h"

namespace zv::platform {

// Linux names are bytes, and the program's texts are their bytes too.
std::string path_text(const std::filesystem::path& path) {
    return path.native();
}

std::filesystem::path path_from_text(std::string_view utf8) {
    return std::filesystem::path(std::string(utf8));
}

}  // namespace zv::platform
