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
// Shown in the field's place for a moment when a paste held no link and so put nothing in.
inline constexpr std::string_view NO_LINK_TEXT = "AUCUN LIEN DANS LE TEXTE COLL\u00C9";
inline constexpr double NO_LINK_NOTICE = 2.0;

// Where the field's text area lies inside the link box.
Rect link_field_rect(const ScreenLayout& layout);

// Where the field puts its text cursor once it has the keyboard: as the toolkit left it, after the
// last character, or over the whole text (so that the next paste replaces it).
enum class FieldCursor { Keep, End, SelectAll };

struct LinkFieldResult {
    bool enter = false;    // Enter made the field give up the focus (it had it the frame before)
    bool focused = false;  // the field has the keyboard focus in this frame
    bool paste_without_link = false;  // a paste over all the text held no link: nothing went in
    bool scrolled = false;            // the field shows its text scrolled from its start
};

// Draws the box (2 pixels wide while the field has the keyboard focus) and, once the row is
// revealed, the field editing `url` in place, not editable while `running`. A paste over all of
// the text takes the links out of the pasted text (see job::pasted_links), and puts nothing in
// without one; into a link being edited a text without one goes in as it is. Several links go in
// separated by spaces and show as "3 LIENS", in the field's place while it does not have the
// focus and at its right end while it has; one Ctrl+Z takes a paste back whole. A text that fits
// the field is shown from its start. The toolkit's own Tab never reaches the field: the screen moves the focus itself
// through `focus`. `cursor` is applied in a frame in which the field has the keyboard.
// `no_link_notice`: NO_LINK_TEXT stands in the field's place.
LinkFieldResult draw_link_field(const Painter& row, const ScreenLayout& layout, std::string& url,
                                bool running, FieldFocus focus,
                                FieldCursor cursor = FieldCursor::Keep,
                                bool no_link_notice = false);

}  // namespace zv::ui
