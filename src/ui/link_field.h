#pragma once
// The link box ("url_bg") and the single-line link field ("url") inside it. Interface thread,
// inside the screen's content area.
#include <string>
#include <string_view>

#include "ui/input_row.h"
#include "ui/keyboard_focus.h"
#include "ui/painter.h"

namespace zv::ui {

inline constexpr std::string_view LINK_HINT = "COLLE UN LIEN YOUTUBE";

// Where the field's text area lies inside the link box.
Rect link_field_rect(const ScreenLayout& layout);

// Where the field puts its text cursor once it has the keyboard: as the toolkit left it, after the
// last character, or over the whole text (so that the next paste replaces it).
enum class FieldCursor { Keep, End, SelectAll };

struct LinkFieldResult {
    bool enter = false;    // Enter made the field give up the focus (it had it the frame before)
    bool focused = false;  // the field has the keyboard focus in this frame
};

// Draws the box (2 pixels wide while the field has the keyboard focus) and, once the row is
// revealed, the field editing `url` in place, not editable while `running`. Several links
// pasted at once, one a line, go in separated by spaces, and show as "3 LIENS" while the field
// does not have the focus. The toolkit's own Tab never reaches the field: the screen moves the
// focus itself through `focus`. `cursor` is applied in a frame in which the field has the
// keyboard.
LinkFieldResult draw_link_field(const Painter& row, const ScreenLayout& layout, std::string& url,
                                bool running, FieldFocus focus,
                                FieldCursor cursor = FieldCursor::Keep);

}  // namespace zv::ui
