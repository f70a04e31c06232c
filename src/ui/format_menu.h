#pragma once
// The format menu under the format button, on the "menu" layer: it unfolds item by item, casts a
// dithered shadow, highlights the item under the pointer and marks the current format. While it
// is open it takes the pointer over its whole height, so nothing under it is hovered or clicked.
#include <optional>

#include "download/job/output_format.h"
#include "ui/painter.h"
#include "ui/screen_layout.h"

namespace zv::ui {

inline constexpr float MENU_WIDTH = 270.0f;
inline constexpr float MENU_ITEM_HEIGHT = 44.0f;
inline constexpr double MENU_UNFOLD_STEP = 0.04;
inline constexpr int MENU_LABEL_SIZE = 16;     // "MP4"
inline constexpr int MENU_SUBLABEL_SIZE = 12;  // "VIDÉO 1080P"

// The menu's rectangle with all its rows, right-aligned with the format button.
Rect menu_rect(const ScreenLayout& layout);

// Items shown `since_toggle` seconds after the menu opened: one at once, one more every 40 ms.
int unfolded_items(double since_toggle);

struct MenuResult {
    std::optional<job::OutputFormat> chosen;  // an item was clicked, the current one included
    bool close = false;                       // a click outside the menu and the button, or Escape
    bool unfolding = false;                   // not every row is shown yet
    // The MP4 row's height was stepped (the arrow keys on it, the wheel over it): the format
    // becomes this one and the menu stays open.
    std::optional<job::OutputFormat> stepped;
};

// Interface thread, inside the screen's content area, with the "menu" layer's painter, while the
// menu is open. `toggled_now`: the format button's click of this frame opened the menu, so that
// click is not taken as a click on the menu or outside it. `keyboard_item`: the item that the
// arrow keys stand on (drawn as under the pointer), which Enter or Space chooses. The MP4 row is
// the video of `current`'s height (1080 lines when `current` is audio).
MenuResult draw_format_menu(const Painter& menu, const ScreenLayout& layout,
                            job::OutputFormat current, double toggled_at, double t,
                            bool toggled_now, std::optional<int> keyboard_item);

}  // namespace zv::ui
