#pragma once
// The child's words as the screen shows them: on one line, without the terminal's control
// characters, and not longer than the screen could ever use. Pure functions, callable from any
// thread.
#include <cstddef>
#include <string>

namespace zv::job {

// The characters of a title that are kept: far more than the panel shows, and few enough that
// copying and measuring the title in every frame costs nothing.
inline constexpr std::size_t MAX_TITLE_CHARACTERS = 512;

// Every control character (U+0000 to U+001F and U+007F: line breaks, escapes, bells, NUL)
// becomes a space, so that none reaches the screen. UTF-8 stays UTF-8: no such byte is part of
// a longer character.
void flatten_controls(std::string& text);

// `text` flattened as above and cut to its first `count` characters (Unicode scalar values),
// never inside one.
void keep_for_display(std::string& text, std::size_t count);

}  // namespace zv::job
