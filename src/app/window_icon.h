#pragma once
// The window's icon: the icon rows at 4 × 4 pixels per cell.
#include <cstdint>
#include <vector>

namespace zv::app {

// A picture of 8-bit red, green, blue and alpha per pixel, row by row from the top-left corner.
struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// 64 × 64 pixels, 16,384 bytes: lit cells opaque white, dark cells opaque black.
IconPicture build_icon();

}  // namespace zv::app
