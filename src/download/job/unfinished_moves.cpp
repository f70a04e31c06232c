/*
 * Finds what an interrupted move left by comparing names: the output folder's listing, taken
 * before the child starts, is later held against the temporary folder's entries.
 */
#include "download/job/unfinished_moves.h"

#include <system_error>

namespace zv::job {

namespace fs = std::filesystem;

std::set<fs::path> entry_names(const fs::path& folder) {
    std::set<fs::path> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.insert(it->path().filename());
    return names;
}

void remove_unfinished_moves(const fs::path& temp_folder, const fs::path& output_folder,
                             const std::set<fs::path>& names_before) {
    std::error_code error;
    for (fs::directory_iterator it(temp_folder, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path name = it->path().filename();
        std::error_code ignored;
        // A failed type query counts as not regular, so that entry is skipped.
        if (names_before.contains(name) || !it->is_regular_file(ignored))
            continue;
        const fs::path target = output_folder / name;
        // symlink_status does not follow links, so a symbolic link under that name stays, even one
        // to a regular file.
        if (fs::is_regular_file(fs::symlink_status(target, ignored)))
            fs::remove(target, ignored);
    }
}

}  // namespace zv::job
