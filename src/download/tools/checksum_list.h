#pragma once
// The SHA-256 lists that releases publish beside their files, in the format sha256sum writes.
#include <optional>
#include <string>
#include <string_view>

namespace zv::tools {

// The SHA-256 that `list` gives for the file `name`, as 64 lower-case hex digits; nothing when
// no line names exactly that file. A line is 64 hex digits in either case, one or more blanks,
// an optional "*" (binary mode), then the file name up to the line's end (LF or CRLF).
std::optional<std::string> find_checksum(std::string_view list, std::string_view name);

}  // namespace zv::tools
