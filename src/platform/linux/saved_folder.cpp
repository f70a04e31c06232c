#include "platform/saved_folder.h"

#include <system_error>

#include "platform/utf8_text.h"

namespace zv::platform {

// Every name is a name here; only a folder that is not there, or is no folder, cannot be used.
std::optional<UnusableFolder> unusable_saved_folder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return std::nullopt;
    std::filesystem::path name = folder.filename();
    if (name.empty())  // a path that ends in "/"
        name = folder.parent_path().filename();
    return UnusableFolder{UnusableFolder::Why::Missing, decode_utf8_lossy(name.native())};
}

}  // namespace zv::platform
