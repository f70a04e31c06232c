#pragma once
// UTF-8, the program's one text encoding: writing a character, checking and repairing text (as
// yt-dlp's output and the settings file carry it), trimming the Unicode white space and cutting
// by characters. Every conversion into UTF-8 (the Windows system's wide texts, the escapes of
// yt-dlp's JSON strings) ends here. Pure functions, callable from any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace zv::platform {

// Appends `c`, which must be a scalar value (no surrogate, at most U+10FFFF), as 1 to 4 bytes.
void append_utf8(std::string& out, char32_t c);

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// `bytes` as UTF-8 with every ill-formed sequence replaced by U+FFFD, one replacement per
// maximal ill-formed subpart (the usual practice of decoders).
std::string decode_utf8_lossy(std::string_view bytes);

// True for the characters with the Unicode White_Space property (tab to carriage return, space,
// U+0085, no-break spaces, the typographic spaces, line and paragraph separators...).
bool is_white_space(char32_t c);

// The same text without white space at its end, at its start, or at both ends. The views point
// into `text`. Bytes that are not well-formed UTF-8 are never taken for white space.
std::string_view trim_trailing_space(std::string_view text);
std::string_view trim_leading_space(std::string_view text);
std::string_view trim_space(std::string_view text);

// True when nothing but white space is left after trimming both ends.
bool is_blank(std::string_view text);

// The first `count` characters (Unicode scalar values) of `text`, or all of it when shorter. An
// ill-formed sequence counts as the one character it would be repaired into.
std::string_view first_characters(std::string_view text, std::size_t count);

// The longest start of `text` of at most `bytes` bytes that ends on a whole character (an
// ill-formed sequence counts as one).
std::string_view first_bytes(std::string_view text, std::size_t bytes);

// `text` without the characters `drop` names; ill-formed sequences are kept as they are.
std::string without_characters(std::string_view text, bool (*drop)(char32_t));

}  // namespace zv::platform
