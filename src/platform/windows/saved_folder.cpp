#include "platform/saved_folder.h"

#include <windows.h>

#include <cwctype>
#include <string_view>
#include <system_error>

#include "platform/windows/wide_text.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

// Whether Windows takes `name` for a device whatever folder it is in: the part before its first
// dot, without the spaces that end it, is one of the devices' names.
bool is_device_name(std::wstring_view name) {
    std::wstring base(name.substr(0, name.find(L'.')));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = static_cast<wchar_t>(std::towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL")
        return true;
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) &&
           base[3] >= L'1' && base[3] <= L'9';
}

std::string utf8_name(const fs::path& name) {
    return windows::utf8_from_wide(name.native());
}

}  // namespace

std::optional<UnusableFolder> unusable_saved_folder(const fs::path& folder) {
    using Why = UnusableFolder::Why;
    // A drive letter whose drive is not there: unplugged, or another computer's.
    const std::wstring drive = folder.root_name().native();
    if (drive.size() == 2 && drive[1] == L':' &&
        GetDriveTypeW((drive + L"\\").c_str()) == DRIVE_NO_ROOT_DIR) {
        std::wstring letter = drive;
        letter[0] = static_cast<wchar_t>(std::towupper(letter[0]));
        return UnusableFolder{Why::MissingDrive, windows::utf8_from_wide(letter)};
    }
    // Checked before the folder itself: the system would answer for another name.
    for (const fs::path& part : folder.relative_path()) {
        const std::wstring_view name = part.native();
        if (name.empty() || name == L"." || name == L"..")
            continue;
        if (is_device_name(name))
            return UnusableFolder{Why::ReservedName, utf8_name(part)};
        if (name.back() == L'.' || name.back() == L' ')
            return UnusableFolder{Why::TrailingDotOrSpace, utf8_name(part)};
    }
    std::error_code error;
    if (fs::is_directory(folder, error))
        return std::nullopt;
    fs::path name = folder.filename();
    if (name.empty())  // a path that ends in a separator
        name = folder.parent_path().filename();
    return UnusableFolder{Why::Missing, utf8_name(name)};
}

}  // namespace zv::platform
