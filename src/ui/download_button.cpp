/*
 * Places the hit area at the resting rectangle, feeds hover and press into the lift animation,
 * then paints shadow, face, focus frame and label from that one offset. The hit area doesn't
 * follow the drawing, so lifting can't slide the button out from under the pointer.
 */
#include <cmath>

#include "ui/download_button.h"
#include "ui/palette.h"
#include "ui/pointer_shape.h"

namespace zv::ui {

bool draw_download_button(const Painter& row, const ScreenLayout& layout, ButtonMode mode,
                          bool focused, LinearAnimation& lift, double t) {
    const Rect& rest = layout.download_button;
    bool hovered = false;
    bool held = false;
    bool clicked = false;
    if (layout.revealed && mode != ButtonMode::Cancelling) {
        ImGui::SetCursorScreenPos(rest.min());
        clicked = ImGui::InvisibleButton("btn", ImVec2(rest.width(), rest.height()));
        hovered = ImGui::IsItemHovered();
        held = ImGui::IsItemActive();
        if (hovered)
            request_pointer(PointerShape::Hand);
    }
    const float target = hovered && !held ? LIFT_HEIGHT : 0.0f;
    // Rounding keeps edges and label on whole pixels during the ramp; an animated 2.6 moves
    // everything by 3, up and left.
    const float l = std::round(lift.animate(target, t));

    const Rect button = rest.moved(-l, -l);
    if (l > 0.0f)
        dither_under(row, rest, button);
    fill_rect(row, button, mode == ButtonMode::Cancelling ? Muted : Ink);
    if (focused)
        inset_frame(row, button.grown(-3.0f), 2.0f, Paper);
    draw_text(row, ImVec2((button.left + button.right) / 2.0f, row_middle(layout) - l),
              Anchor::Centre, mode == ButtonMode::Download ? "T\u00C9L\u00C9CHARGER" : "ANNULER",
              Face::Body, ROW_LABEL_SIZE, Paper);
    return clicked;
}

}  // namespace zv::ui
