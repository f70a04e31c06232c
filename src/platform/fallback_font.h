#pragma once
// Where the pixel font for the characters the program's own fonts lack (CJK, Hangul, Hebrew,
// Arabic, Thai...) is found on this system. Any thread.
#include <filesystem>
#include <vector>

namespace zv::platform {

// The font files to try, best first; the first one that reads serves. Empty when this system
// has no such font: those characters are then drawn as a box.
std::vector<std::filesystem::path> fallback_font_paths();

}  // namespace zv::platform
