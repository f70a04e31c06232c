/*
 * Gives the system's own message for ERROR_FILE_NOT_FOUND as UTF-8, without its line end.
 */
#include "support/missing_file_text.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace zv::test {

std::string missing_file_text() {
    wchar_t text[512] = {};
    // `size` is the length without the end mark; on failure it is 0 and the result is empty.
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, ERROR_FILE_NOT_FOUND, 0, text, 512, nullptr);
    std::string message = platform::windows::utf8_from_wide({text, size});
    // System messages end in a line break, so trailing breaks and spaces are cut.
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

}  // namespace zv::test
