/*
 * Places an invisible ImGui button over the text's grown box and draws the look by hand. The
 * button comes first because its hover state picks the colours of the fill, frame and text.
 */
#include "ui/text_action.h"

#include "ui/palette.h"
#include "ui/pointer_shape.h"

namespace zv::ui {

Rect text_action_box(const FontBook& fonts, const TextAction& action) {
    const ImVec2 size = measure_text(fonts, action.text, Face::Body, action.size);
    const Rect text{action.text_top_left.x, action.text_top_left.y, action.text_top_left.x + size.x,
                    action.text_top_left.y + size.y};
    return text.grown(action.margin);
}

bool draw_text_action(const Painter& painter, const TextAction& action) {
    const Rect box = text_action_box(painter.fonts(), action);
    bool hovered = false;
    bool clicked = false;
    // InvisibleButton must not be given a zero size, so an empty box is left without a widget and
    // cannot be clicked.
    if (action.usable && !box.empty()) {
        ImGui::SetCursorScreenPos(box.min());
        clicked = ImGui::InvisibleButton(action.id, ImVec2(box.width(), box.height()));
        hovered = ImGui::IsItemHovered();
    }
    if (hovered) {
        request_pointer(PointerShape::Hand);
        // Filled before the frame and the text, which would otherwise be covered.
        fill_rect(painter, box, Ink);
    }
    if (action.focused)
        inset_frame(painter, box, 2.0f, hovered ? Paper : Ink);
    draw_text(painter, action.text_top_left, Anchor::TopLeft, action.text, Face::Body, action.size,
              hovered ? Paper : action.colour);
    return clicked;
}

}  // namespace zv::ui
