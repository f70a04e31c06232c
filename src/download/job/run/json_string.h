#pragma once
// JSON string literals, the form in which yt-dlp is asked to print titles and paths: escaped
// that way, a line feed or any other control character inside them stays within their line, so
// a title can never start a line of its own. Pure functions, callable from any thread.
#include <optional>
#include <string>
#include <string_view>

namespace zv::job {

// The text of `literal` when it is exactly one JSON string literal: a double quote, characters
// and escapes (\" \\ \/ \b \f \n \r \t \uXXXX), a double quote, nothing before or after. A
// \uXXXX pair of surrogates is one character; a lone surrogate becomes U+FFFD. Nothing for
// anything else, including raw control characters inside the quotes.
std::optional<std::string> decode_json_string(std::string_view literal);

}  // namespace zv::job
