#pragma once
// Where the job panel's parts go under the input row; everything follows the row's shake.
#include "ui/geometry.h"
#include "ui/screen_layout.h"

namespace zv::ui {

inline constexpr float CELL_WIDTH = 10.0f;
inline constexpr float CELL_HEIGHT = 14.0f;
inline constexpr float CELL_PITCH = 14.0f;  // a cell and its 4-pixel gap

struct PanelGeometry {
    float first_line_y = 0.0f;  // centre of the title or step line
    float blocks_top = 0.0f;
    int cells = 0;
    float bar_width = 0.0f;
    float bar_left = 0.0f;
    float second_line_y = 0.0f;  // centre of the step and numbers line
    float notice_y = 0.0f;       // centre of the done, error and cancelled lines
    float open_y = 0.0f;         // centre of the open-folder action

    // Cell `l` of the bar, 0 ≤ l < cells.
    Rect cell(int l) const {
        const float left = bar_left + CELL_PITCH * static_cast<float>(l);
        return {left, blocks_top, left + CELL_WIDTH, blocks_top + CELL_HEIGHT};
    }
};

PanelGeometry panel_geometry(const ScreenLayout& layout);

}  // namespace zv::ui
