#pragma once
// Paths handed to a Python program that passes them through os.path.expanduser and
// os.path.expandvars before use, as yt-dlp does with every path it is given: "$HOME" in a folder's
// name (and on Windows "%USERPROFILE%") would become another folder. Pure; any thread.
#include <optional>
#include <string>
#include <string_view>

namespace zv::platform {

// The text that this system's expansion turns back into `path_text` exactly. On Windows, '$' and
// '%' are doubled outside single quotes (the expansion's own escapes, and it copies a quoted part
// as it is); on Linux, where the expansion has no escape, the text as it is when nothing in it
// would be expanded ('$' before a letter, a digit, '_' or '{'). Nothing when no text can be
// given: there, and for a path beginning with '~' on both systems.
std::optional<std::string> unexpanded_path_text(std::string_view path_text);

}  // namespace zv::platform
