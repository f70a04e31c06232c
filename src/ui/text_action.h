#pragma once
// A clickable text with the inverted hover: its box is the text's laid-out box grown by a
// margin; hovered while usable, the box turns Ink, the text Paper and the pointer a hand.
#include <imgui.h>

#include <string_view>

#include "ui/painter.h"

namespace zv::ui {

struct TextAction {
    const char* id;        // the widget's id, unique in the screen
    ImVec2 text_top_left;  // the text's corner; the box starts `margin` above and left of it
    float margin;
    std::string_view text;
    int size;              // body font size
    ImU32 colour;          // the text's colour when not hovered
    bool usable;           // false: drawn plainly, no hover look, ignores the pointer
    bool focused = false;  // has the keyboard focus: a 2-pixel frame inside the box
};

// The box of the action: the text's box grown by the margin on all four sides.
Rect text_action_box(const FontBook& fonts, const TextAction& action);

// Interface thread, inside the screen's content area. Draws the action and returns whether it
// was clicked in this frame (always false when not usable).
bool draw_text_action(const Painter& painter, const TextAction& action);

}  // namespace zv::ui
