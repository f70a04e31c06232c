#pragma once
// What the input row's controls share: the link box with its field, the format button and the
// download button are drawn with the row painter, so the reveal clip cuts them and the shake
// moves them, and until the row is revealed none of them exists as a widget.
#include "ui/screen_layout.h"

namespace zv::ui {

inline constexpr int ROW_LABEL_SIZE = 16;

// The vertical middle of the row's controls.
inline float row_middle(const ScreenLayout& layout) {
    return layout.row_top + 26.0f;
}

}  // namespace zv::ui
