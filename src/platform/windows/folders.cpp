#include "platform/folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

#include "platform/folder_check.h"
#include "platform/windows/environment.h"
#include "platform/windows/user_token.h"
#include "platform/windows/wide_text.h"

namespace zv::platform {
namespace {

using GetTempPath2Function = DWORD(WINAPI*)(DWORD, LPWSTR);

// GetTempPath2W exists from Windows 11 and recent builds of Windows 10 on; it gives a folder
// that only the user's own processes can use when the program runs as SYSTEM.
GetTempPath2Function get_temp_path_2() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return nullptr;
    return reinterpret_cast<GetTempPath2Function>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetTempPath2W")));
}

// Empty when the system cannot tell.
std::filesystem::path reported_temp_dir() {
    static const GetTempPath2Function temp_path_2 = get_temp_path_2();
    std::wstring buffer(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = temp_path_2 != nullptr ? temp_path_2(size, buffer.data())
                                                    : GetTempPathW(size, buffer.data());
        if (length == 0)
            return {};
        if (length < size) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);
    }
}

// Joined as Windows joins names: one backslash between the parts unless the first already ends
// in a separator, and an empty first part leaves the name relative to the current folder. (The
// library's "/" would give "C:name" for a bare drive.)
std::filesystem::path join(const std::wstring& base, const wchar_t* name) {
    if (base.empty())
        return name;
    if (base.back() == L'\\' || base.back() == L'/')
        return base + name;
    return base + L'\\' + name;
}

}  // namespace

std::filesystem::path system_temp_dir() {
    return reported_temp_dir();
}

// An empty LOCALAPPDATA is still set: the folder is then relative to the current one. Without
// it the folder lies in the temporary folder, which on some systems every user shares, named for
// the user's security identifier. Without a temporary folder either, the same name relative to
// the current folder is the only place left; it is held to the temporary folder's rule.
folder_check::DataFolder folder_check::locate_data_dir(std::string_view name) {
    const std::wstring folder = windows::wide_from_utf8(name);
    if (auto local = windows::environment_variable(L"LOCALAPPDATA"))
        return {join(*local, folder.c_str()), Privacy::NotWritableByOthers};
    std::wstring unshared = folder;
    // A process whose token cannot be read gets the plain name; the check still holds.
    if (auto user = windows::process_user_text())
        unshared += L"-" + user.value();
    return {join(system_temp_dir().native(), unshared.c_str()), Privacy::OwnerOnly};
}

namespace {

// Where the user's Downloads folder is, also when the user moved it (its properties, Location)
// or a company's policy redirected it: the known folder, as Explorer shows it. Not created, not
// checked: a folder that does not exist yet is made by the first job.
std::optional<std::filesystem::path> downloads_known_folder() {
    wchar_t* path = nullptr;
    const HRESULT found =
        SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(found) && path != nullptr && *path != L'\0')
        folder = std::filesystem::path(path);
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::filesystem::path default_download_dir() {
    if (auto known = downloads_known_folder())
        return *known;
    if (auto profile = windows::environment_variable(L"USERPROFILE"))
        return join(*profile, L"Downloads");
    return ".";
}

std::optional<std::filesystem::path> program_dir() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0)
            return std::nullopt;
        // A name cut to the buffer fills it completely.
        if (length < size) {
            buffer.resize(length);
            break;
        }
        if (buffer.size() >= 32768)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    const std::filesystem::path exe(buffer);
    if (!exe.has_parent_path())
        return std::nullopt;
    return exe.parent_path();
}

}  // namespace zv::platform
