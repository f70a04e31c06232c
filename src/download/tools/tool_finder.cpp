#include <algorithm>
#include <cstdlib>
#include <vector>

#include "download/shared/data_folders.h"
#include "download/tools/tool_paths.h"
#include "platform/folders.h"
#include "platform/program_search.h"

namespace zv::tools {
namespace fs = std::filesystem;

std::optional<fs::path> own_tool_folder() {
    std::optional<fs::path> own = platform::program_dir();
    if (!own)
        return std::nullopt;
    const std::vector<fs::path> path = platform::path_folders();
    if (std::find(path.begin(), path.end(), *own) != path.end())
        return std::nullopt;
    return own;
}

std::optional<fs::path> find_tool(std::string_view name) {
    return find_tool(name, [](const fs::path&) { return true; });
}

std::optional<fs::path> find_tool(std::string_view name,
                                  const std::function<bool(const fs::path&)>& accept_from_path) {
    std::vector<fs::path> folders;
    if (auto own = own_tool_folder())
        folders.push_back(std::move(*own));
    // Installed tools count only from a folder nobody else could have put them into.
    if (auto bin = folders::trusted_bin_dir())
        folders.push_back(std::move(*bin));
    const size_t own_folders = folders.size();
    // Only its presence matters: an empty ZV_FORCE_SETUP forces the setup too.
    if (std::getenv("ZV_FORCE_SETUP") == nullptr) {
        for (fs::path& folder : platform::path_folders())
            folders.push_back(std::move(folder));
    }
    for (size_t i = 0; i < folders.size(); ++i) {
        fs::path candidate = folders[i] / name;
        // A tool counts only as a file someone may execute, the rule of PATH lookup.
        if (!platform::is_executable_file(candidate))
            continue;
        if (i < own_folders || accept_from_path(candidate))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace zv::tools
