#pragma once
// The desktop's icon images: the icon rows drawn at 256 pixels in exactly two colours, and smaller
// sizes as smooth reductions of that picture. Used at build time to write the hicolor PNG files;
// nothing here needs a display.
#include <cstdint>
#include <vector>

namespace zv::app {

// Opaque RGBA pixels of a square icon `size` pixels wide, row by row from the top-left corner.
// 256 gives every cell as a block of 16 × 16 pixels, white or black; a smaller size averages the
// 256-pixel picture under a triangle filter one output pixel wide, so edges turn grey.
std::vector<std::uint8_t> icon_image(int size);

}  // namespace zv::app
