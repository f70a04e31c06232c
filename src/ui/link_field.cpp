#include "ui/link_field.h"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "download/job/list/link_list.h"
#include "ui/palette.h"
#include "ui/pointer_shape.h"

namespace zv::ui {

Rect link_field_rect(const ScreenLayout& layout) {
    const float m = row_middle(layout);
    return {layout.link_box.left + 18.0f, m - 12.0f, layout.link_box.right - 18.0f, m + 12.0f};
}

namespace {

// Between the edited links and their count at the field's right end.
constexpr float COUNT_GAP = 12.0f;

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

// While the field takes a paste that makes its whole text (into an empty field, or over all of
// it), it takes only the links of the pasted text (see pasted_links): several arrive separated
// by spaces, as the toolkit's one-line field drops line ends and would glue them together, and a
// text without any link puts nothing in. Pasted into a link being edited, a text without a link
// goes in as it is (a piece of an address, "&t=42"). The system's clipboard is left unchanged.
class LinksPaste {
  public:
    explicit LinksPaste(ImGuiID field)
        : io_(ImGui::GetIO()), get_(io_.GetClipboardTextFn), data_(io_.ClipboardUserData),
          field_(field) {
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

    bool pasted() const { return pasted_; }
    bool found_no_link() const { return without_link_; }

  private:
    // Whether what is pasted now replaces all the field holds.
    bool replaces_all() const {
        const ImGuiInputTextState* state = ImGui::GetInputTextState(field_);
        if (state == nullptr || state->CurLenW == 0)
            return true;
        const int first = std::min(state->Stb.select_start, state->Stb.select_end);
        const int last = std::max(state->Stb.select_start, state->Stb.select_end);
        return first == 0 && last >= state->CurLenW;
    }

    static const char* text(void* self_data) {
        auto* self = static_cast<LinksPaste*>(self_data);
        const char* pasted = self->get_(self->data_);
        if (pasted == nullptr)
            return nullptr;
        self->pasted_ = true;
        self->links_ = job::pasted_links(pasted);
        if (self->links_.empty() && !self->replaces_all())
            return pasted;
        self->without_link_ = self->links_.empty();
        return self->links_.c_str();
    }

    ImGuiIO& io_;
    const char* (*get_)(void*);
    void* data_;
    ImGuiID field_;
    bool pasted_ = false;
    bool without_link_ = false;  // a paste over all the text held no link: nothing went in
    std::string links_;
};

// What the field's edit needs to know inside the toolkit's call, after the keys of the frame
// changed its text and before it is drawn.
struct FieldEdit {
    ImGuiID id = 0;
    const LinksPaste* paste = nullptr;
    int undo_point = -1;  // the field's undo records before this frame, -1 when it had none
    float width = 0.0f;   // the field's text width
};

// A paste over selected text is two steps for the toolkit (the selection goes, the paste comes),
// so that the first Ctrl+Z would leave an empty field. Made one step, it gives back the old text.
void paste_as_one_step(ImGuiInputTextState& state, int undo_point_before) {
    auto& undo = state.Stb.undostate;
    const int n = undo.undo_point;
    if (undo_point_before < 0 || n != undo_point_before + 2)
        return;
    ImStb::StbUndoRecord& removal = undo.undo_rec[n - 2];
    const ImStb::StbUndoRecord& insertion = undo.undo_rec[n - 1];
    if (removal.delete_length != 0 || removal.insert_length == 0 ||
        insertion.insert_length != 0 || insertion.where != removal.where)
        return;
    removal.delete_length = insertion.delete_length;
    --undo.undo_point;
}

int follow_the_edit(ImGuiInputTextCallbackData* data) {
    const auto& edit = *static_cast<const FieldEdit*>(data->UserData);
    ImGuiInputTextState* state = ImGui::GetInputTextState(edit.id);
    if (state == nullptr)
        return 0;
    if (edit.paste->pasted())
        paste_as_one_step(*state, edit.undo_point);
    // The toolkit scrolls only as far as the cursor needs, so a short text pasted over a long
    // one would stay scrolled out of sight; a text that fits is shown from its start. Room is
    // left for the 2-pixel cursor after it.
    const ImVec2 size = ImGui::CalcTextSize(data->Buf, data->Buf + data->BufTextLen);
    if (size.x + 2.0f < edit.width)
        state->ScrollX = 0.0f;
    return 0;
}

struct FieldState {
    bool focused = false;
    bool gave_up_focus_on_enter = false;
    bool paste_without_link = false;
    bool scrolled = false;
};

// The text field itself: no frame, background or margin of its own, its text vertically centred
// in its rectangle, the hint in Muted while it is empty.
FieldState text_field(const Painter& row, const Rect& rect, std::string& url, bool running,
                      FieldFocus focus, FieldCursor cursor, bool no_link_notice) {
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

    const ImGuiID id = ImGui::GetID("##url");
    // Several links show as their count: in the field's place while nobody edits them, and at
    // the field's right end while they are edited. A notice takes the field's place the same
    // way. The field stays under what covers it, its text unseen, to take the click or the keys.
    const std::size_t links = job::split_links(url).size();
    const bool active = ImGui::GetActiveID() == id;
    const bool covered = no_link_notice || (links > 1 && !active);
    const std::string count = links > 1 ? job::links_label(links) : std::string();
    Rect field_rect = rect;
    if (links > 1 && !covered) {
        const float count_width =
            font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, count.c_str()).x;
        field_rect.right = std::max(rect.left, rect.right - count_width - COUNT_GAP);
    }
    if (covered) {
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, IM_COL32(0, 0, 0, 0));
    }
    ImGui::SetCursorScreenPos(field_rect.min());
    ImGui::SetNextItemWidth(field_rect.width());
    const ImGuiInputTextFlags flags =
        (running ? ImGuiInputTextFlags_ReadOnly : 0) | ImGuiInputTextFlags_CallbackAlways;
    // The toolkit's field answers Escape by putting back the text it had when it took the
    // focus, which would throw away a pasted link; on this screen Escape only closes the menu.
    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    const std::string before_escape = escape ? url : std::string();
    // While it has the keyboard the toolkit's field edits a copy of its own and writes it back
    // every frame; a link changed from outside meanwhile wins, and the field lets go of the
    // keyboard (it shows the new text from this frame on).
    if (const ImGuiInputTextState* edit = ImGui::GetInputTextState(id);
        edit != nullptr && active && edit->TextAIsValid &&
        url != std::string_view(edit->TextA.Data, static_cast<std::size_t>(edit->CurLenA))) {
        ImGui::ClearActiveID();
    }
    if (focus == FieldFocus::Take)
        ImGui::SetKeyboardFocusHere();
    else if (focus == FieldFocus::Drop && ImGui::GetActiveID() == id)
        ImGui::ClearActiveID();
    ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
    FieldState state;
    {
        const LinksPaste paste(id);
        FieldEdit edit{id, &paste, -1, field_rect.width()};
        if (const ImGuiInputTextState* before = ImGui::GetInputTextState(id);
            before != nullptr && ImGui::GetActiveID() == id)
            edit.undo_point = before->Stb.undostate.undo_point;
        ImGui::InputTextWithHint("##url", LINK_HINT.data(), &url, flags, follow_the_edit, &edit);
        state.paste_without_link = paste.found_no_link();
    }
    ImGui::PopItemFlag();
    if (covered) {
        ImGui::PopStyleColor(2);
        draw_text(row.clipped(rect), ImVec2(rect.left, rect.top + rect.height() / 2.0f),
                  Anchor::LeftCentre, no_link_notice ? NO_LINK_TEXT : std::string_view(count),
                  Face::Body, ROW_LABEL_SIZE, Ink);
    } else if (links > 1) {
        draw_text(row.clipped(rect), ImVec2(rect.right, rect.top + rect.height() / 2.0f),
                  Anchor::RightCentre, count, Face::Body, ROW_LABEL_SIZE, Muted);
    }
    if (escape)
        url = before_escape;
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
    if (const ImGuiInputTextState* edit = ImGui::GetInputTextState(id); edit != nullptr)
        state.scrolled = state.focused && edit->ScrollX > 0.0f;
    if (state.focused && !covered)
        finish_field_look(row, field_rect, url, *font);

    ImGui::PopClipRect();
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(2);
    ImGui::PopFont();
    return state;
}

}  // namespace

LinkFieldResult draw_link_field(const Painter& row, const ScreenLayout& layout, std::string& url,
                                bool running, FieldFocus focus, FieldCursor cursor,
                                bool no_link_notice) {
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
        field = text_field(row, link_field_rect(layout), url, running, focus, cursor,
                           no_link_notice);
    }
    inset_frame(row, layout.link_box, field.focused ? 2.0f : 1.0f);
    return {field.gave_up_focus_on_enter, field.focused, field.paste_without_link, field.scrolled};
}

}  // namespace zv::ui
