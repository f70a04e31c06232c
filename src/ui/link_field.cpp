#include "ui/link_field.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "download/job/link_list.h"
#include "ui/palette.h"
#include "ui/pointer_shape.h"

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

// Where the field's text puts character `index` (counted as the field counts them), as the
// toolkit places its own text: the field's origin plus the text before it, minus the scroll.
float character_x(const ImGuiInputTextState& state, const std::string& url, const ImFont& font,
                  const Rect& rect, int index) {
    const int bytes = ImTextCountUtf8BytesFromStr(state.TextW.Data, state.TextW.Data + index);
    const std::string_view before(url.data(), std::min<std::size_t>(bytes, url.size()));
    const ImVec2 size = font.CalcTextSizeA(font.FontSize, FLT_MAX, 0.0f, before.data(),
                                           before.data() + before.size());
    return rect.left + size.x - state.ScrollX;
}

// The toolkit's field draws a 1-pixel cursor and its selected text in the text colour, which on
// the Ink selection would vanish. On top of it: the column right of the cursor, for the
// screen's 2-pixel bar, and the selected text again in Paper.
void finish_field_look(const Painter& row, const Rect& rect, const std::string& url,
                       const ImFont& font) {
    const ImGuiInputTextState* state = ImGui::GetInputTextState(ImGui::GetItemID());
    if (state == nullptr)
        return;
    const auto valid = [&](int index) { return index >= 0 && index <= state->TextW.Size; };
    const Painter field = row.clipped(rect.grown(2.0f));
    const float top = rect.top + (rect.height() - font.FontSize) / 2.0f;
    if (valid(state->Stb.cursor)) {
        const float x = std::floor(character_x(*state, url, font, rect, state->Stb.cursor)) + 1.0f;
        const float baseline = std::floor(top + font.FontSize);
        fill_rect(field,
                  {x, std::floor(baseline - font.FontSize + 0.5f), x + 1.0f, baseline - 1.5f}, Ink);
    }
    const int first = std::min(state->Stb.select_start, state->Stb.select_end);
    const int last = std::max(state->Stb.select_start, state->Stb.select_end);
    if (first == last || !valid(first) || !valid(last))
        return;
    const int from = ImTextCountUtf8BytesFromStr(state->TextW.Data, state->TextW.Data + first);
    const int to = ImTextCountUtf8BytesFromStr(state->TextW.Data, state->TextW.Data + last);
    if (to > static_cast<int>(url.size()))
        return;
    const std::string_view selected(url.data() + from, static_cast<std::size_t>(to - from));
    draw_text(row.clipped(rect), ImVec2(character_x(*state, url, font, rect, first), top),
              Anchor::TopLeft, selected, Face::Body, ROW_LABEL_SIZE, Paper);
}

// While the field takes a paste: several links, one a line, arrive separated by spaces, as the
// toolkit's one-line field drops line ends and would glue them together. A single link is
// pasted as it is. The system's clipboard itself is left unchanged.
class LinksPaste {
  public:
    LinksPaste() : io_(ImGui::GetIO()), get_(io_.GetClipboardTextFn), data_(io_.ClipboardUserData) {
        if (get_ == nullptr)
            return;
        io_.GetClipboardTextFn = &LinksPaste::text;
        io_.ClipboardUserData = this;
    }
    LinksPaste(const LinksPaste&) = delete;
    LinksPaste& operator=(const LinksPaste&) = delete;
    ~LinksPaste() {
        io_.GetClipboardTextFn = get_;
        io_.ClipboardUserData = data_;
    }

  private:
    static const char* text(void* self_data) {
        auto* self = static_cast<LinksPaste*>(self_data);
        const char* pasted = self->get_(self->data_);
        if (pasted == nullptr)
            return nullptr;
        const std::vector<std::string> links = job::split_links(pasted);
        if (links.size() < 2)
            return pasted;
        self->joined_.clear();
        for (const std::string& link : links) {
            if (!self->joined_.empty())
                self->joined_ += ' ';
            self->joined_ += link;
        }
        return self->joined_.c_str();
    }

    ImGuiIO& io_;
    const char* (*get_)(void*);
    void* data_;
    std::string joined_;
};

struct FieldState {
    bool focused = false;
    bool gave_up_focus_on_enter = false;
};

// The text field itself: no frame, background or margin of its own, its text vertically centred
// in its rectangle, the hint in Muted while it is empty.
FieldState text_field(const Painter& row, const Rect& rect, std::string& url, bool running,
                      FieldFocus focus, FieldCursor cursor) {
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

    // Several links show as their count while nobody edits them; the field stays under the
    // count, its text unseen, to take the click or the focus.
    const std::size_t links = job::split_links(url).size();
    const bool as_count = links > 1 && ImGui::GetActiveID() != ImGui::GetID("##url");
    if (as_count)
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
    ImGui::SetCursorScreenPos(rect.min());
    ImGui::SetNextItemWidth(rect.width());
    const ImGuiInputTextFlags flags = running ? ImGuiInputTextFlags_ReadOnly : 0;
    // The toolkit's field answers Escape by putting back the text it had when it took the
    // focus, which would throw away a pasted link; on this screen Escape only closes the menu.
    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    const std::string before_escape = escape ? url : std::string();
    // While it has the keyboard the toolkit's field edits a copy of its own and writes it back
    // every frame; a link changed from outside meanwhile wins, and the field lets go of the
    // keyboard (it shows the new text from this frame on).
    const ImGuiID id = ImGui::GetID("##url");
    if (const ImGuiInputTextState* edit = ImGui::GetInputTextState(id);
        edit != nullptr && ImGui::GetActiveID() == id && edit->TextAIsValid &&
        url != std::string_view(edit->TextA.Data, static_cast<std::size_t>(edit->CurLenA))) {
        ImGui::ClearActiveID();
    }
    if (focus == FieldFocus::Take)
        ImGui::SetKeyboardFocusHere();
    else if (focus == FieldFocus::Drop && ImGui::GetActiveID() == id)
        ImGui::ClearActiveID();
    ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
    {
        const LinksPaste paste;
        ImGui::InputTextWithHint("##url", LINK_HINT.data(), &url, flags);
    }
    ImGui::PopItemFlag();
    if (as_count) {
        ImGui::PopStyleColor();
        draw_text(row.clipped(rect), ImVec2(rect.left, rect.top + rect.height() / 2.0f),
                  Anchor::LeftCentre, job::links_label(links), Face::Body, ROW_LABEL_SIZE, Ink);
    }
    if (escape)
        url = before_escape;
    FieldState state;
    state.focused = ImGui::IsItemActive();
    if (ImGuiInputTextState* edit = ImGui::GetInputTextState(ImGui::GetItemID());
        state.focused && edit != nullptr && cursor != FieldCursor::Keep) {
        if (cursor == FieldCursor::SelectAll) {
            edit->SelectAll();
        } else {
            edit->Stb.cursor = edit->CurLenW;
            edit->ClearSelection();
        }
    }
    state.gave_up_focus_on_enter = ImGui::IsItemDeactivated() && enter_pressed();
    if (state.focused)
        finish_field_look(row, rect, url, *font);

    ImGui::PopClipRect();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
    ImGui::PopFont();
    return state;
}

}  // namespace

LinkFieldResult draw_link_field(const Painter& row, const ScreenLayout& layout, std::string& url,
                                bool running, FieldFocus focus, FieldCursor cursor) {
    FieldState field;
    if (layout.revealed) {
        const Rect& box = layout.link_box;
        // Made before the field, so the field lies above it and keeps its own clicks.
        ImGui::SetCursorScreenPos(box.min());
        const bool clicked = ImGui::InvisibleButton("url_bg", ImVec2(box.width(), box.height()));
        ImGui::SetItemAllowOverlap();
        if (ImGui::IsItemHovered())
            request_pointer(PointerShape::Text);
        if (clicked)
            ImGui::SetKeyboardFocusHere();  // the field takes it from the next frame on
        field = text_field(row, link_field_rect(layout), url, running, focus, cursor);
    }
    inset_frame(row, layout.link_box, field.focused ? 2.0f : 1.0f);
    return {field.gave_up_focus_on_enter, field.focused};
}

}  // namespace zv::ui
