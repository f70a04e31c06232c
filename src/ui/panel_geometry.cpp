/*
 * Hangs the job panel's lines and bar at fixed distances below the input row, with the bar centred
 * on the row's middle.
 */
#include "ui/panel_geometry.h"

#include <algorithm>
#include <cmath>

namespace zv::ui {

PanelGeometry panel_geometry(const ScreenLayout& layout) {
    PanelGeometry g;
    g.first_line_y = layout.row_bottom + 44.0f;
    g.blocks_top = std::round(g.first_line_y + 22.0f);
    // The last cell needs no gap after it, hence the 4: a 780-pixel row gives 784 / 14 = 56 cells.
    const float span = layout.row_right - layout.row_left + 4.0f;
    g.cells = std::max(0, static_cast<int>(std::floor(span / CELL_PITCH)));
    g.bar_width = CELL_PITCH * static_cast<float>(g.cells) - 4.0f;
    g.bar_left = std::round(layout.row_mid - g.bar_width / 2.0f);
    g.second_line_y = g.blocks_top + 32.0f;
    g.notice_y = g.blocks_top + 6.0f;
    g.open_y = g.blocks_top + 42.0f;
    return g;
}

}  // namespace zv::ui
