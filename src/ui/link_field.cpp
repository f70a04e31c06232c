#include "ui/link_field.h"

#include <imgui_stdlib.h>

#include "ui/palette.h"
#include "ui/pointer.h"

namespace zv::ui {

Rect link_field_rect(const ScreenLayout& layout) {
    const float m = row_middle(layout);
    return {layout.link_box.left + 18.0f, m - 12.0f, layout.link_box.right - 18.0f, m + 12.0f};
}

namespace {

bool enter_pressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

struct FieldState {
    bool focused = false;
    bool gave_up_focus_on_enter = false;
};

// The text field itself: no frame, background or margin of its own, its text vertically centred
// in its rectangle, the hint in Muted while it is empty.
FieldState text_field(const Painter& row, const Rect& rect, std::string& url, bool running) {
    ImFont* font = row.fonts().font(Face::Body, ROW_LABEL_SIZE);
    if (font == nullptr)
        font = ImGui::GetFont();
    ImGui::PushFont(font);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(0.0f, (rect.height() - font->FontSize) / 2.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, Ink);
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, Muted);
    ImGui::PushClipRect(row.clip().min(), row.clip().max(), true);

    ImGui::SetCursorScreenPos(rect.min());
    ImGui::SetNextItemWidth(rect.width());
    const ImGuiInputTextFlags flags = running ? ImGuiInputTextFlags_ReadOnly : 0;
    ImGui::InputTextWithHint("##url", LINK_HINT.data(), &url, flags);
    FieldState state;
    state.focused = ImGui::IsItemActive();
    state.gave_up_focus_on_enter = ImGui::IsItemDeactivated() && enter_pressed();

    ImGui::PopClipRect();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
    ImGui::PopFont();
    return state;
}

}  // namespace

bool draw_link_field(const Painter& row, const ScreenLayout& layout, std::string& url,
                     bool running) {
    FieldState field;
    if (layout.revealed) {
        const Rect& box = layout.link_box;
        // Made before the field, so the field lies above it and keeps its own clicks.
        ImGui::SetCursorScreenPos(box.min());
        const bool clicked = ImGui::InvisibleButton("url_bg", ImVec2(box.width(), box.height()));
        ImGui::SetItemAllowOverlap();
        if (ImGui::IsItemHovered())
            request_pointer(Pointer::Text);
        if (clicked)
            ImGui::SetKeyboardFocusHere();  // the field takes it from the next frame on
        field = text_field(row, link_field_rect(layout), url, running);
    }
    inset_frame(row, layout.link_box, field.focused ? 2.0f : 1.0f);
    return field.gave_up_focus_on_enter;
}

}  // namespace zv::ui
