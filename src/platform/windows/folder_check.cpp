#include "platform/folder_check.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>

#include "platform/windows/system_error_text.h"
#include "platform/windows/user_token.h"

namespace zv::platform::folder_check {
namespace {

using windows::last_error;
using windows::system_error_text;

// What lets someone put a file into the folder, replace or remove one in it, or give themselves
// that right: the folder-specific rights and their generic forms.
constexpr ACCESS_MASK kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_WRITE_DATA |
                                     FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER |
                                     GENERIC_WRITE | GENERIC_ALL;

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};
template <class T>
using LocalMemory = std::unique_ptr<T, LocalFreer>;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The system and the administrators may do anything anyway. CREATOR OWNER and OWNER RIGHTS stand
// for whoever owns the folder or what is made in it, whose owner is checked on its own.
bool is_ours(PSID sid, PSID user) {
    return EqualSid(sid, user) || IsWellKnownSid(sid, WinLocalSystemSid) ||
           IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
           IsWellKnownSid(sid, WinCreatorOwnerSid) || IsWellKnownSid(sid, WinCreatorOwnerRightsSid);
}

struct Grants {
    bool write = false;  // someone else may write into the folder
    bool any = false;    // someone else may do anything at all with it
};

// What the folder's DACL allows others, counting also the entries that only pass on to what is
// made in the folder: the tools are files in it. Deny entries only take rights away.
Grants grants_to_others(const ACL& dacl, PSID user) {
    Grants grants;
    for (DWORD i = 0; i < dacl.AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(const_cast<ACL*>(&dacl), i, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        ACCESS_MASK mask = 0;
        bool other = true;
        switch (header->AceType) {
            case ACCESS_ALLOWED_ACE_TYPE:
            case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
                // The two share their layout: the mask, then the SID.
                auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
                mask = allowed->Mask;
                other = !is_ours(&allowed->SidStart, user);
                break;
            }
            case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
            case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
                // Not made for files; whoever it names counts as someone else.
                mask = static_cast<ACCESS_ALLOWED_OBJECT_ACE*>(entry)->Mask;
                break;
            default:
                continue;
        }
        if (!other || mask == 0)
            continue;
        grants.any = true;
        grants.write = grants.write || (mask & kWriteRights) != 0;
    }
    return grants;
}

// The owner and DACL of the open folder against the user and the privacy asked for.
Result<Presence> judge_security(HANDLE folder_handle, const std::filesystem::path& folder,
                                Privacy privacy) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD read = GetSecurityInfo(folder_handle, SE_FILE_OBJECT,
                                       OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                       &owner, nullptr, &dacl, nullptr, &descriptor);
    if (read != ERROR_SUCCESS)
        return Error{system_error_text(read)};
    const LocalMemory<void> owned_descriptor(descriptor);
    auto user = windows::process_user();
    if (!user)
        return user.failure();
    const PSID user_sid = user.value().sid.data();
    // What an elevated administrator makes belongs to the administrators by default.
    const bool owner_is_user =
        owner != nullptr &&
        (EqualSid(owner, user_sid) ||
         (user.value().elevated && IsWellKnownSid(owner, WinBuiltinAdministratorsSid)));
    if (!owner_is_user)
        return Error{refusal("appartient à un autre utilisateur", folder)};
    // No DACL at all lets everyone do everything.
    if (dacl == nullptr)
        return Error{refusal("modifiable par d'autres", folder)};
    const Grants grants = grants_to_others(*dacl, user_sid);
    if (grants.write)
        return Error{refusal("modifiable par d'autres", folder)};
    // The counterpart of the mode 0700 that the temporary folder's copy must have elsewhere.
    if (privacy == Privacy::OwnerOnly && grants.any)
        return Error{refusal("accessible à d'autres", folder)};
    return Presence::Present;
}

}  // namespace

// The folder is opened as itself: FILE_FLAG_OPEN_REPARSE_POINT keeps a symbolic link or a
// junction in its place from being followed, and the checks read the open handle, so that the
// folder cannot be swapped between one check and the next.
Result<Presence> inspect(const std::filesystem::path& folder, Privacy privacy) {
    const HANDLE opened =
        CreateFileW(folder.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Presence::Missing;
        return Error{system_error_text(error)};
    }
    const OwnedHandle handle(opened);
    FILE_ATTRIBUTE_TAG_INFO information{};
    if (!GetFileInformationByHandleEx(opened, FileAttributeTagInfo, &information,
                                      sizeof information))
        return last_error();
    if ((information.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return Error{refusal("lien symbolique", folder)};
    if ((information.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return Error{system_error_text(ERROR_DIRECTORY)};
    return judge_security(opened, folder, privacy);
}

// Owned by the user, with a protected DACL (nothing inherited from the parent) that lets in the
// user, the system and the administrators, and passes the same on to what is made inside.
Status create_private(const std::filesystem::path& folder) {
    auto user = windows::process_user_text();
    if (!user)
        return user.failure();
    const std::wstring& sid = user.value();
    const std::wstring text =
        L"O:" + sid + L"D:P(A;OICI;FA;;;" + sid + L")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return last_error();
    const LocalMemory<void> owned_descriptor(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    if (!CreateDirectoryW(folder.c_str(), &attributes) && GetLastError() != ERROR_ALREADY_EXISTS)
        return last_error();
    return Ok{};
}

std::string missing_text() {
    return system_error_text(ERROR_PATH_NOT_FOUND);
}

}  // namespace zv::platform::folder_check
