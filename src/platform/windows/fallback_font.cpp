#include "platform/fallback_font.h"

#include <optional>
#include <string>

#include "platform/windows/environment.h"

namespace zv::platform {

// The program carries no third font: a Unifont the user installed comes first (the same pixel
// style as on Linux), then the CJK and Korean fonts Windows itself installs, which are smooth
// rather than pixel-drawn but readable. Without any of them the characters are drawn as boxes.
std::vector<std::filesystem::path> fallback_font_paths() {
    std::vector<std::filesystem::path> paths;
    const std::optional<std::wstring> windows_dir = windows::environment_variable(L"WINDIR");
    if (windows_dir && !windows_dir->empty()) {
        const std::filesystem::path fonts = std::filesystem::path(*windows_dir) / L"Fonts";
        for (const wchar_t* name : {L"unifont.otf", L"msyh.ttc", L"msgothic.ttc", L"malgun.ttf"})
            paths.push_back(fonts / name);
    }
    return paths;
}

}  // namespace zv::platform
