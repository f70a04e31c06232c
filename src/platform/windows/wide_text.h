#pragma once
// UTF-8 and UTF-16, converted by this layer itself so that every system call sees the same
// texts whatever the user's code page. Pure; any thread.
#include <string>
#include <string_view>

namespace zv::platform::windows {

// Every byte that starts no valid UTF-8 sequence (and every overlong or surrogate form) becomes
// one U+FFFD.
std::wstring wide_from_utf8(std::string_view utf8);

// Every code unit that forms no character (an unpaired surrogate) becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);

}  // namespace zv::platform::windows
