/*
 * Reads the identity and elevation of the current process from its access token. Both kinds of
 * record come through one helper that opens and closes the token itself, so no handle outlives a
 * call. The text form is built from the binary identifier that process_user returns, and a failure
 * there is passed on unchanged.
 */
#include "platform/windows/user_token.h"

#include <windows.h>

#include <sddl.h>

#include "platform/windows/system_error_text.h"

namespace zv::platform::windows {
namespace {

// One record of the process's own token, in a buffer of the size the system asks for.
Result<std::vector<unsigned char>> token_information(TOKEN_INFORMATION_CLASS kind) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return last_error();
    DWORD size = 0;
    // With no buffer this call stores only the number of bytes needed; a size still at 0 counts as
    // a failure below.
    GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<unsigned char> record(size);
    const bool read = size != 0 && GetTokenInformation(token, kind, record.data(), size, &size);
    // Taken before CloseHandle, which may replace the thread's last error.
    const DWORD error = GetLastError();
    CloseHandle(token);
    if (!read)
        return Error{system_error_text(error)};
    return record;
}

}  // namespace

Result<ProcessUser> process_user() {
    auto user = token_information(TokenUser);
    if (!user)
        return user.failure();
    // The pointer leads into the buffer held by `user`, so the bytes are copied out before that
    // goes away.
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(user.value().data())->User.Sid;
    const auto* first = static_cast<const unsigned char*>(sid);
    ProcessUser found{{first, first + GetLengthSid(sid)}, false};
    // A system that cannot tell has no elevation to speak of.
    if (auto elevation = token_information(TokenElevation))
        found.elevated =
            reinterpret_cast<const TOKEN_ELEVATION*>(elevation.value().data())->TokenIsElevated;
    return found;
}

Result<std::wstring> process_user_text() {
    auto user = process_user();
    if (!user)
        return user.failure();
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(user.value().sid.data(), &text))
        return last_error();
    std::wstring copy(text);
    // The system allocated `text`; it is freed only once `copy` holds the characters.
    LocalFree(text);
    return copy;
}

}  // namespace zv::platform::windows
