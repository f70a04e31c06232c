#include <cstdlib>
#include <string>
#include <vector>

#include "download/tools/tool_paths.h"
#include "platform/folders.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

// A tool counts only as a regular file (a link to one is fine) that someone may execute, the
// rule a shell follows when it looks a command up on PATH.
bool is_tool_file(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_regular_file(status))
        return false;
    constexpr fs::perms any_exec =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (status.permissions() & any_exec) != fs::perms::none;
}

// PATH splits at ':'; an empty entry stands for the current folder, written "." so that the
// joined path still names a file rather than a bare command word.
std::vector<fs::path> path_folders() {
    std::vector<fs::path> folders;
    const char* value = std::getenv("PATH");
    if (value == nullptr)
        return folders;
    const std::string_view text(value);
    size_t start = 0;
    while (true) {
        const size_t end = text.find(':', start);
        const std::string_view entry = text.substr(start, end - start);
        folders.emplace_back(entry.empty() ? fs::path(".") : fs::path(entry));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return folders;
}

}  // namespace

std::optional<fs::path> find_tool(std::string_view name) {
    std::vector<fs::path> folders;
    if (auto own = platform::program_dir())
        folders.push_back(std::move(*own));
    folders.push_back(platform::bin_dir());
    // Only its presence matters: an empty TVD_FORCE_SETUP forces the setup too.
    if (std::getenv("TVD_FORCE_SETUP") == nullptr) {
        for (fs::path& folder : path_folders())
            folders.push_back(std::move(folder));
    }
    for (const fs::path& folder : folders) {
        fs::path candidate = folder / name;
        if (is_tool_file(candidate))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace zv::tools
