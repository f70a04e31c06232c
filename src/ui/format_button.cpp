/*
 * Takes the click through an invisible item over the button, then paints the face, frames, label
 * and chevron in colours that invert while the menu is open. Before the row is revealed or while a
 * job runs no item is submitted, so hover and click stay false and the chevron can't dip.
 */
#include <cmath>

#include "ui/format_button.h"
#include "ui/palette.h"
#include "ui/pointer_shape.h"

namespace zv::ui {

bool draw_format_button(const Painter& row, const ScreenLayout& layout, std::string_view label,
                        bool menu_open, bool running, bool focused) {
    const Rect& button = layout.format_button;
    bool hovered = false;
    bool clicked = false;
    if (layout.revealed && !running) {
        ImGui::SetCursorScreenPos(button.min());
        clicked = ImGui::InvisibleButton("fmt", ImVec2(button.width(), button.height()));
        hovered = ImGui::IsItemHovered();
        if (hovered)
            request_pointer(PointerShape::Hand);
    }

    fill_rect(row, button, menu_open ? Ink : Paper);
    inset_frame(row, button, focused ? 2.0f : 1.0f);
    // The focus shows inside the button too: its outer edge alone would merge with the black
    // download button beside it.
    if (focused)
        inset_frame(row, button.grown(-3.0f), 2.0f, menu_open ? Paper : Ink);
    const ImU32 colour = menu_open ? Paper : (running ? Muted : Ink);
    const float middle_y = row_middle(layout);
    draw_text(row, ImVec2(button.left + 22.0f, middle_y), Anchor::LeftCentre, label, Face::Body,
              ROW_LABEL_SIZE, colour);
    const float drop = !menu_open && hovered ? 2.0f : 0.0f;
    pixel_glyph(
        row, CHEVRON_ROWS,
        [&](int glyph_row, int glyph_column) {
            // Flipping rows turns the point in row 3 into the top row.
            const int shown_row = menu_open ? 3 - glyph_row : glyph_row;  // pointing up while open
            // Cells sit 2 pixels apart: column 0 lands 7 pixels left of button.right − 28 and
            // column 6 lands 5 pixels right of it.
            return ImVec2(std::round(button.right - 28.0f + (glyph_column - 3.5f) * 2.0f),
                          std::round(middle_y + drop + (shown_row - 2) * 2.0f));
        },
        colour);
    return clicked;
}

}  // namespace zv::ui
