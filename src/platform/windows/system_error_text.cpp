/*
 * Turns Windows error codes into UTF-8 text, and into Error values that carry the code beside it.
 */
#include "platform/windows/system_error_text.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace zv::platform::windows {

std::string system_error_text(unsigned long code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text and writes its address into `buffer`, hence the cast and the
    // LocalFree below. On failure the length is 0, which leads to the numbered fallback.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty())
        return "Windows error " + std::to_string(code);
    return utf8_from_wide(text);
}

Error system_error(unsigned long code) {
    return Error{system_error_text(code),
                 std::error_code(static_cast<int>(code), std::system_category())};
}

Error last_error() {
    return system_error(GetLastError());
}

}  // namespace zv::platform::windows
