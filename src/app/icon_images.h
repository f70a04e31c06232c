#pragma once
// The program's icon images, drawn from the icon rows in exactly two colours at any size: the
// window's icons, the desktop's hicolor PNG files and the Windows program's icon group. Nothing
// here needs a display.
#include <cstdint>
#include <vector>

namespace zv::app {

// Opaque RGBA pixels of a square icon `size` pixels wide (at least 12), row by row from the
// top-left corner, each pixel white or black: every cell a block of whole pixels, never a blend.
// A multiple of 16 gives the 16 rows and columns at size / 16 pixels per cell. Any other size
// gives the lit cells at the most whole pixels per cell that fit, centred, so that a 20-, 24- or
// 40-pixel icon is as crisp as the others and as large as it can be.
std::vector<std::uint8_t> icon_image(int size);

}  // namespace zv::app
