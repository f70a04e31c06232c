#pragma once
// The SHA-256 lists that releases publish beside their files, in the format sha256sum writes.
#include <optional>
#include <string>
#include <string_view>

namespace zv::tools {

// The SHA-256 that `list` gives for the file `name`, as 64 lower-case hex digits; nothing when
// no line names exactly that file, or when two lines name it with different hashes. A line is
// 64 hex digits in either case, one or more blanks, an optional "*" (binary mode), then the file
// name up to the line's end (LF or CRLF).
std::optional<std::string> find_checksum(std::string_view list, std::string_view name);

// The one SHA-256 that a checksum file published beside a single asset holds, as 64 lower-case
// hex digits: the only word of the text (letters and digits between other characters) made of
// exactly 64 hex digits, in either case. Such files come as sha256sum lines or as a labelled
// "Hash : ..." record. Nothing when there is no such word, or several that differ.
std::optional<std::string> find_sole_checksum(std::string_view text);

}  // namespace zv::tools
