#pragma once
// The input row's controls as they look at rest: the link box, the format button with its label
// and chevron, and the download button. Drawn with the row painter, so the reveal clip cuts them
// and the shake moves them. Pointer and keyboard handling belong to the controls themselves.
#include <array>
#include <string_view>

#include "ui/painter.h"
#include "ui/screen_layout.h"

namespace zv::ui {

inline constexpr std::array<std::string_view, 4> CHEVRON_ROWS = {"##...##", ".##.##.", "..###..",
                                                                 "...#..."};
inline constexpr int ROW_LABEL_SIZE = 16;

// The vertical middle of the row's controls.
inline float row_middle(const ScreenLayout& layout) {
    return layout.row_top + 26.0f;
}

void draw_input_row_at_rest(const Painter& row, const ScreenLayout& layout,
                            std::string_view format_label, bool running);

}  // namespace zv::ui
