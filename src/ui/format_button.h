#pragma once
// The format button ("fmt"): the current format's label and a chevron that points up while the
// menu is open and dips under the pointer. Interface thread, inside the screen's content area.
#include <array>
#include <string_view>

#include "ui/input_row.h"
#include "ui/painter.h"

namespace zv::ui {

inline constexpr std::array<std::string_view, 4> CHEVRON_ROWS = {"##...##", ".##.##.", "..###..",
                                                                 "...#..."};

// Returns true when the button was clicked in this frame; never before the row is revealed or
// while `running`, when it shows its label in Muted and ignores the pointer.
// `focused`: it has the keyboard focus, shown as a 2-pixel frame instead of its 1-pixel one.
bool draw_format_button(const Painter& row, const ScreenLayout& layout, std::string_view label,
                        bool menu_open, bool running, bool focused);

}  // namespace zv::ui
