/*
 * Scales the icon's cell grid to a square pixel buffer by whole-number steps. The size decides
 * whether the full grid or just its lit part is used; the chosen box is centred and each pixel is
 * mapped back to a cell.
 */
#include "app/icon_images.h"

#include <algorithm>

#include "app/icon_rows.h"

namespace zv::app {
namespace {

// The smallest box of rows and columns that holds every lit cell.
struct CellBox {
    // Starts inside out, so the first lit cell sets all four edges.
    int left = ICON_CELLS, top = ICON_CELLS, right = 0, bottom = 0;  // right and bottom past
};

constexpr CellBox lit_cells() {
    CellBox box;
    for (int row = 0; row < ICON_CELLS; ++row) {
        for (int column = 0; column < ICON_CELLS; ++column) {
            if (ICON_ROWS[row][column] != '#')
                continue;
            box.left = std::min(box.left, column);
            box.top = std::min(box.top, row);
            box.right = std::max(box.right, column + 1);
            box.bottom = std::max(box.bottom, row + 1);
        }
    }
    return box;
}

}  // namespace

std::vector<std::uint8_t> icon_image(int size) {
    CellBox box{0, 0, ICON_CELLS, ICON_CELLS};
    if (size % ICON_CELLS != 0)
        box = lit_cells();
    const int columns = box.right - box.left;
    const int rows = box.bottom - box.top;
    // The longer side decides. The lit box is 10 columns by 12 rows, so size 24 gives 2 pixels a
    // cell, with left 2 and top 0.
    const int cell = std::max(1, size / std::max(columns, rows));
    const int left = (size - columns * cell) / 2;
    const int top = (size - rows * cell) / 2;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Division truncates towards zero, so a pixel just before the margin's end would land
            // in cell 0; it gets the past-the-end index instead, which reads as dark.
            const int column = x >= left ? (x - left) / cell : columns;
            const int row = y >= top ? (y - top) / cell : rows;
            const bool lit = column < columns && row < rows &&
                             ICON_ROWS[box.top + row][box.left + column] == '#';
            const std::uint8_t v = lit ? 255 : 0;
            pixels.insert(pixels.end(), {v, v, v, 255});
        }
    }
    return pixels;
}

}  // namespace zv::app
