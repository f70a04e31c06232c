#include "ui/ready_field.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "download/job/list/link_list.h"

namespace zv::ui {
namespace {

bool pressed(ImGuiKey key) {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false);
}

// The paste keys as the toolkit's field knows them: the one pressed in this frame, if any.
std::optional<ImGuiKey> paste_key() {
    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl && !io.KeySuper && pressed(ImGuiKey_V))
        return ImGuiKey_V;
    if (io.KeyShift && !io.KeyCtrl && pressed(ImGuiKey_Insert))
        return ImGuiKey_Insert;
    return std::nullopt;
}

// As the single-line field takes text: without line breaks or other control characters.
void append_line_text(std::string& url, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f)
            url += c;
    }
}

}  // namespace

bool ReadyField::take_this_frames_keys(std::string& url) {
    ImGuiIO& io = ImGui::GetIO();
    for (const ImWchar c : io.InputQueueCharacters) {
        char bytes[5];
        append_line_text(url, ImTextCharToUtf8(bytes, c));
    }
    // Taken here, so that the field, taking the keyboard later in this frame, does not see
    // them a second time.
    io.InputQueueCharacters.resize(0);
    bool without_link = false;
    if (const std::optional<ImGuiKey> key = paste_key()) {
        // As the field takes a paste: only the links of the pasted text, unless it goes after
        // what was typed already.
        if (const char* clipboard = ImGui::GetClipboardText()) {
            const std::string links = job::pasted_links(clipboard);
            without_link = links.empty() && url.empty();
            if (!without_link)
                append_line_text(url, links.empty() ? std::string_view(clipboard) : links);
        }
        // The same for the paste: its key counts as held since an earlier frame.
        io.KeysDownDuration[ImGui::GetKeyIndex(*key)] = FLT_MIN;
    }
    return without_link;
}

void ReadyField::let_go() {
    waiting_ = false;
}

FieldRequest ReadyField::before_row(bool revealed, bool running, bool field_focused,
                                    std::string& url) {
    FieldRequest request;
    if (waiting_ && field_focused) {
        waiting_ = false;
        request.cursor = cursor_;
    }
    const bool ended = was_running_ && !running;
    was_running_ = running;
    if (ended) {
        waiting_ = true;
        cursor_ = FieldCursor::SelectAll;
    }
    if (waiting_) {
        // The row takes no keys before it is open; from then on the field is asked to take the
        // keyboard in every frame until it has it.
        request.take = revealed && !running;
        if (!running)
            request.paste_without_link = take_this_frames_keys(url);
    }
    return request;
}

}  // namespace zv::ui
