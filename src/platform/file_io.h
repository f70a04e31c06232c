#pragma once
// Small files read or written whole, with the operating system's words when that fails. Callable
// from any thread; nothing is shared.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zv::platform {

// Every byte of the file, or the reason it could not be opened or read through to its end. A
// partial read is never returned as a value.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Creates the file or truncates it, then writes `bytes` in place (no temporary file, no rename),
// retrying interrupted and partial writes until all bytes are written or a real error occurs.
Status write_whole_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zv::platform
