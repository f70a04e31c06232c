#include "platform/fallback_font.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <system_error>

#include "platform/windows/environment.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The Unifont files in `folder`, under the names its releases give them ("unifont-15.1.05.otf")
// or the plain one, newest version first. Its companions for the other planes
// ("unifont_upper-…") hold none of the characters wanted here.
std::vector<fs::path> unifont_files(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::wstring name = lower(it->path().filename().native());
        const bool font = name.ends_with(L".otf") || name.ends_with(L".ttf");
        if (font && (name.starts_with(L"unifont-") || name.starts_with(L"unifont.")))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return lower(a.filename().native()) > lower(b.filename().native());
    });
    return found;
}

// A folder named by an environment variable, joined with `rest`; nothing when it is unset or
// empty.
std::optional<fs::path> folder_in(const wchar_t* variable, const wchar_t* rest) {
    const std::optional<std::wstring> value = windows::environment_variable(variable);
    if (!value || value->empty())
        return std::nullopt;
    return fs::path(*value) / rest;
}

}  // namespace

// The program carries no third font: a Unifont the user installed comes first (the same pixel
// style as on Linux, and the whole of the characters wanted), for the user alone (Windows puts a
// font installed without administrator rights in LOCALAPPDATA\Microsoft\Windows\Fonts) or for
// everyone, the newest one found; then the fonts Windows itself installs, smooth rather than
// pixel-drawn but readable, each for what the ones before it lack: Segoe UI (Greek, Cyrillic,
// Arabic, Hebrew), Nirmala UI (the scripts of India), Leelawadee UI (Thai, Lao), Microsoft YaHei
// (Chinese, kana), Malgun Gothic (Hangul), MS Gothic (the kanji YaHei lacks), Segoe UI Symbol.
// Nirmala UI is one collection file since Windows 11. Without any of them the characters are
// drawn as boxes.
std::vector<fs::path> fallback_font_paths() {
    std::vector<fs::path> paths;
    const std::optional<fs::path> user_fonts =
        folder_in(L"LOCALAPPDATA", LR"(Microsoft\Windows\Fonts)");
    const std::optional<fs::path> system_fonts = folder_in(L"WINDIR", L"Fonts");
    for (const std::optional<fs::path>& folder : {user_fonts, system_fonts}) {
        if (!folder)
            continue;
        const std::vector<fs::path> unifont = unifont_files(*folder);
        if (!unifont.empty()) {
            paths.push_back(unifont.front());
            break;
        }
    }
    if (system_fonts) {
        for (const wchar_t* name :
             {L"segoeui.ttf", L"Nirmala.ttc", L"Nirmala.ttf", L"LeelawUI.ttf", L"msyh.ttc",
              L"malgun.ttf", L"msgothic.ttc", L"seguisym.ttf"})
            paths.push_back(*system_fonts / name);
    }
    return paths;
}

}  // namespace zv::platform
