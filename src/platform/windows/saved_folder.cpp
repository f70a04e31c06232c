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

std::string quoted(const fs::path& name) {
    return "\u00AB " + windows::utf8_from_wide(name.native()) + " \u00BB";
}

}  // namespace

std::string saved_folder_note(const fs::path& folder) {
    // A drive letter whose drive is not there: unplugged, or another computer's.
    const std::wstring drive = folder.root_name().native();
    if (drive.size() == 2 && drive[1] == L':' &&
        GetDriveTypeW((drive + L"\\").c_str()) == DRIVE_NO_ROOT_DIR) {
        std::wstring letter = drive;
        letter[0] = static_cast<wchar_t>(std::towupper(letter[0]));
        return "LECTEUR " + windows::utf8_from_wide(letter) + " ABSENT";
    }
    // Checked before the folder itself: the system would answer for another name.
    for (const fs::path& part : folder.relative_path()) {
        const std::wstring_view name = part.native();
        if (name.empty() || name == L"." || name == L"..")
            continue;
        if (is_device_name(name))
            return quoted(part) + " : NOM R\u00C9SERV\u00C9 DE WINDOWS";
        if (name.back() == L'.' || name.back() == L' ')
            return quoted(part) + " : POINT OU ESPACE FINAL";
    }
    std::error_code error;
    if (fs::is_directory(folder, error))
        return {};
    // Named by its last name: the line already shows the folder used instead.
    fs::path name = folder.filename();
    if (name.empty())  // a path that ends in a separator
        name = folder.parent_path().filename();
    if (name.empty())
        return "DOSSIER ENREGISTR\u00C9 INTROUVABLE";
    return "DOSSIER ENREGISTR\u00C9 " + quoted(name) + " INTROUVABLE";
}

}  // namespace zv::platform
