/*
 * Finds programs by trying the folders of PATH in order, and builds PATH texts in which given
 * folders come before the inherited ones. The environment is read again on every call, so a search
 * sees the value of that moment, and the first folder with a fitting file wins. The builders only
 * return text; this process's own PATH stays unchanged.
 */
#include "platform/program_search.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace zv::platform {

namespace fs = std::filesystem;

bool is_executable_file(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_regular_file(status))
        return false;
    // One of the three bits is enough, so a file that only another user may run passes too.
    constexpr fs::perms any_exec =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (status.permissions() & any_exec) != fs::perms::none;
}

// PATH splits at ':'; an empty entry is written "." so that the joined path still names a file
// rather than a bare command word.
std::vector<fs::path> path_folders() {
    std::vector<fs::path> folders;
    const char* value = std::getenv("PATH");
    if (value == nullptr)
        return folders;
    const std::string_view text(value);
    size_t start = 0;
    while (true) {
        const size_t end = text.find(':', start);
        // After the last ':' end is npos, and the huge length makes substr take the rest: "/a::/b"
        // gives "/a", "." and "/b".
        const std::string_view entry = text.substr(start, end - start);
        folders.emplace_back(entry.empty() ? fs::path(".") : fs::path(entry));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return folders;
}

std::optional<std::string> path_with_folder_first(const fs::path& folder) {
    return path_with_folders_first({folder});
}

std::optional<std::string> path_with_folders_first(const std::vector<fs::path>& folders) {
    std::string first;
    for (const fs::path& folder : folders) {
        const std::string text = folder.string();
        // PATH cannot escape a ':', so such a folder would be read as two entries.
        if (text.empty() || text.find(':') != std::string::npos)
            continue;
        first += (first.empty() ? "" : ":") + text;
    }
    if (first.empty())
        return std::nullopt;
    if (const char* value = std::getenv("PATH"))
        return first + ":" + value;
    // What execvp and Python's program lookup search when PATH is unset ("/bin:/usr/bin").
    std::string fallback(256, '\0');
    const size_t size = confstr(_CS_PATH, fallback.data(), fallback.size());
    if (size == 0)
        return first;
    // confstr returns the size it needs, ending null included; a longer answer is fetched again,
    // and the null is cut off below.
    if (size > fallback.size()) {
        fallback.resize(size);
        confstr(_CS_PATH, fallback.data(), fallback.size());
    }
    fallback.resize(size - 1);
    return first + ":" + fallback;
}

std::optional<fs::path> find_program_on_path(std::string_view name) {
    for (const fs::path& folder : path_folders()) {
        fs::path candidate = folder / name;
        if (is_executable_file(candidate))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace zv::platform
