#include "platform/narrow_text.h"

#include <windows.h>

#include "platform/utf8_text.h"
#include "platform/windows/wide_text.h"

namespace zv::platform {
namespace {

// The ANSI code page of the user's language (1252 for French), which is what the system's
// narrow texts are in when the process itself does not run in UTF-8.
UINT users_ansi_code_page() {
    DWORD code_page = 0;
    if (GetLocaleInfoEx(
            LOCALE_NAME_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
            reinterpret_cast<wchar_t*>(&code_page), sizeof code_page / sizeof(wchar_t)) == 0 ||
        code_page == 0) {
        return 1252;
    }
    return code_page;
}

}  // namespace

std::string utf8_from_system_text(std::string_view text) {
    if (is_valid_utf8(text))
        return std::string(text);
    const UINT code_page = users_ansi_code_page();
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
    if (length <= 0)
        return decode_utf8_lossy(text);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
    return windows::utf8_from_wide(wide);
}

}  // namespace zv::platform
