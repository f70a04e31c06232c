#pragma once
// Text that a library wrote in the system's narrow encoding, turned into UTF-8 once, here. On
// Windows libcurl words socket and TLS failures with the system's own messages in the ANSI code
// page of the user's language ("Acc\xE8s refus\xE9" on a French Windows whose program does not
// run in UTF-8); on Linux the libraries' texts are UTF-8 or ASCII already.
#include <string>
#include <string_view>

namespace zv::platform {

// Any thread. `text` as UTF-8: as it is when it is valid UTF-8; else, on Windows, read in the
// ANSI code page of the user's language, and elsewhere with each byte that is no UTF-8 as U+FFFD.
std::string utf8_from_system_text(std::string_view text);

}  // namespace zv::platform
