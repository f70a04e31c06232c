#pragma once
// The window's icons: the icon rows at each size the systems draw a window's icon at.
#include <cstdint>
#include <vector>

namespace zv::app {

// A picture of 8-bit red, green, blue and alpha per pixel, row by row from the top-left corner.
struct IconPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The sizes a window's icon is drawn at: Windows takes the small icon (16 px at 100 %, 20, 24 and
// 32 at 125, 150 and 200 %) and the large one (32, 40, 48, 64) from them, a Linux desktop
// whichever it wants. Given each at its own size, none is scaled into a blur.
inline constexpr int WINDOW_ICON_SIZES[] = {16, 20, 24, 32, 40, 48, 64};

// One square picture per size above, smallest first, drawn by icon_image.
std::vector<IconPicture> build_icons();

}  // namespace zv::app
