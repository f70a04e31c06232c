/*
 * Collects the bare names of a folder's direct entries, files and subfolders alike, into a sorted
 * set.
 */
#include "support/folder_names.h"

namespace zv::test {

std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

}  // namespace zv::test
