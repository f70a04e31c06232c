#pragma once
// The system's own words for a Windows error code, in UTF-8, as the job shows them.
#include <string>

#include "platform/result.h"

namespace zv::platform::windows {

// The text FormatMessage gives for `code` in the user's language, without its line end; "Windows
// error N" when the system has no text for it. Any thread.
std::string system_error_text(unsigned long code);

// The text with the code itself (platform/system_failure.h reads it).
Error system_error(unsigned long code);

// The same for GetLastError(), read first thing.
Error last_error();

}  // namespace zv::platform::windows
