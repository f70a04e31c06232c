#pragma once
// The program's picture, a downward arrow above a bar: 16 rows of 16 cells, top row first,
// '#' lit (white) and '.' dark (black). The window icon and the desktop icons are drawn from it.
#include <array>
#include <string_view>

namespace zv::app {

inline constexpr std::array<std::string_view, 16> ICON_ROWS = {
    "................",  //
    "................",  //
    ".......##.......",  //
    ".......##.......",  //
    ".......##.......",  //
    ".......##.......",  //
    "...##..##..##...",  //
    "....##.##.##....",  //
    ".....######.....",  //
    "......####......",  //
    ".......##.......",  //
    "................",  //
    "...##########...",  //
    "...##########...",  //
    "................",  //
    "................",  //
};

inline constexpr int ICON_CELLS = 16;

}  // namespace zv::app
