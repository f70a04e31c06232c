/*
 * Measures paths in bytes against Linux's limit.
 */
#include "platform/path_limit.h"

#include <climits>

namespace zv::platform {

std::size_t path_length(const std::filesystem::path& path) {
    return path.native().size();
}

std::size_t child_path_limit() {
    // PATH_MAX counts the terminating null, which path_length leaves out.
    return PATH_MAX - 1;
}

bool past_own_path_limit(const std::filesystem::path& path) {
    return path_length(path) > child_path_limit();
}

}  // namespace zv::platform
