#pragma once
// Where the fonts for the characters the program's own fonts lack (CJK, Hangul, Hebrew, Arabic,
// Thai, Devanagari...) are found on this system. Any thread.
#include <filesystem>
#include <vector>

namespace zv::platform {

// The font files to try, best first: each draws the characters the ones before it lack. Files
// that do not exist may be named; they serve nothing. Empty when this system has no such font:
// those characters are then drawn as a box.
std::vector<std::filesystem::path> fallback_font_paths();

}  // namespace zv::platform
