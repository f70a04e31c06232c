#pragma once
// One Unicode scalar value written as UTF-8: the step every conversion into UTF-8 shares (the
// wide texts of the Windows system, the escapes of yt-dlp's JSON strings). Pure; any thread.
#include <string>

namespace zv::platform {

// Appends `c`, which must be a scalar value (no surrogate, at most U+10FFFF), as 1 to 4 bytes.
void append_utf8(std::string& out, char32_t c);

}  // namespace zv::platform
