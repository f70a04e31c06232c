#include "platform/program_search.h"

#include <system_error>
#include <utility>

#include "platform/windows/environment.h"
#include "platform/windows/wide_text.h"

namespace zv::platform {

namespace fs = std::filesystem;

// Windows runs any regular file it is asked to; there are no execute bits to look at.
bool is_executable_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// PATH splits at ';' except inside double quotes, which are taken out ("C:\a;b" in quotes is one
// folder). An empty entry names no folder: the system's own search skips it.
std::vector<fs::path> path_folders() {
    std::vector<fs::path> folders;
    const std::optional<std::wstring> value = windows::environment_variable(L"PATH");
    if (!value)
        return folders;
    std::wstring entry;
    bool quoted = false;
    for (wchar_t c : *value + L";") {
        if (c == L'"') {
            quoted = !quoted;
        } else if (c == L';' && !quoted) {
            if (!entry.empty())
                folders.emplace_back(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    return folders;
}

// A folder with a ';' would need quotes, which the programs that read PATH themselves (Python's
// among them) do not take out.
std::optional<std::string> path_with_folder_first(const fs::path& folder) {
    return path_with_folders_first({folder});
}

std::optional<std::string> path_with_folders_first(const std::vector<fs::path>& folders) {
    std::wstring first;
    for (const fs::path& folder : folders) {
        const std::wstring& text = folder.native();
        if (text.empty() || text.find(L';') != std::wstring::npos)
            continue;
        first += (first.empty() ? L"" : L";") + text;
    }
    if (first.empty())
        return std::nullopt;
    const std::optional<std::wstring> value = windows::environment_variable(L"PATH");
    if (!value)
        return windows::utf8_from_wide(first);
    return windows::utf8_from_wide(first + L";" + *value);
}

// A bare name is looked for with each extension of PATHEXT in turn, as the system's search does.
std::optional<fs::path> find_program_on_path(std::string_view name) {
    const fs::path program = windows::wide_from_utf8(name);
    std::vector<std::wstring> extensions = {L""};
    if (!program.has_extension()) {
        const std::wstring pathext =
            windows::environment_variable(L"PATHEXT").value_or(L".COM;.EXE;.BAT;.CMD");
        extensions.clear();
        std::wstring extension;
        for (wchar_t c : pathext + L";") {
            if (c != L';') {
                extension += c;
            } else if (!extension.empty()) {
                extensions.push_back(std::exchange(extension, std::wstring()));
            }
        }
    }
    for (const fs::path& folder : path_folders()) {
        for (const std::wstring& extension : extensions) {
            fs::path candidate = folder / program;
            candidate += extension;
            if (is_executable_file(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace zv::platform
