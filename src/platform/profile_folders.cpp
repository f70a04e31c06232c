/*
 * Looks for cookie databases by file name alone, without opening one. Both browser checks list
 * candidate folders with folders_in, probe them with is_existing_file and stop at the first hit; a
 * lookup that fails counts as absent.
 */
#include "platform/profile_folders.h"

#include <system_error>

namespace zv::platform {

namespace fs = std::filesystem;

bool is_existing_file(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

std::vector<fs::path> folders_in(const fs::path& root) {
    std::vector<fs::path> folders;
    if (root.empty())
        return folders;
    std::error_code error;
    // An error while advancing ends the walk but keeps the folders found so far; a range-based
    // loop would throw there.
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        // Separate from `error`, so an entry whose type cannot be read is skipped without ending
        // the walk.
        std::error_code kind;
        if (it->is_directory(kind))
            folders.push_back(it->path());
    }
    return folders;
}

bool firefox_profile_has_cookies(const std::vector<fs::path>& roots) {
    for (const fs::path& root : roots) {
        // An empty root joined with the file name would be looked up in the current folder.
        if (root.empty())
            continue;
        if (is_existing_file(root / "cookies.sqlite"))
            return true;
        for (const fs::path& base : {root, root / "Profiles"}) {
            for (const fs::path& profile : folders_in(base)) {
                if (is_existing_file(profile / "cookies.sqlite"))
                    return true;
            }
        }
    }
    return false;
}

bool chromium_profile_has_cookies(const fs::path& profiles) {
    for (const fs::path& profile : folders_in(profiles)) {
        if (is_existing_file(profile / "Cookies") ||
            is_existing_file(profile / "Network" / "Cookies"))
            return true;
    }
    return false;
}

}  // namespace zv::platform
