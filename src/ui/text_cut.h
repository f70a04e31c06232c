#pragma once
// Shortening a line of the panel to a number of characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace zv::ui {

// `text` unchanged when it has at most `count` characters (Unicode scalar values); otherwise its
// first `count` − 1 characters followed by "…". Pure.
std::string cut_text(std::string_view text, std::size_t count);

}  // namespace zv::ui
