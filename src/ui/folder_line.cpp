/*
 * Lays out the bottom line from both ends: the footer is fixed to the right margin, and the folder
 * label gets what remains after the action, the gaps and the note. The box returned by
 * draw_folder_label is the input for the action's position, so the label comes first in a frame.
 * Drawing the action and asking for its box go through the same description and so agree.
 */
#include "ui/folder_line.h"

#include "platform/path_text.h"
#include "ui/palette.h"
#include "ui/text_action.h"
#include "ui/text_fit.h"

namespace zv::ui {

namespace {

constexpr std::string_view kFolderPrefix = "DOSSIER  ";

// The folder as wide as the bottom line leaves it: the footer at the right, "[CHANGER]" with its
// margins before it, and the gaps on either side of the action.
std::string fitted_folder_label(const Painter& painter, const ScreenLayout& layout,
                                const std::filesystem::path& folder, float note_width) {
    const auto width = [&](std::string_view text) {
        return measure_text(painter.fonts(), text, Face::Body, BOTTOM_LINE_SIZE).x;
    };
    const float left = layout.screen.left + 32.0f;
    // The 32-pixel right margin is repeated in footer_box and draw_footer; changing it in one
    // place would make the reserved room wrong.
    const float footer_left = layout.screen.right - 32.0f - width(FOOTER_TEXT);
    const float action =
        FOLDER_ACTION_GAP + width(CHANGE_FOLDER_TEXT) + 2.0f * FOLDER_ACTION_MARGIN;
    // With a screen from 0 to 1000, a footer 120 wide and an action text 70 wide, 848 − 24 − 92 −
    // 32 leaves 700 for prefix, path and note.
    const float room = footer_left - FOOTER_GAP - action - left - width(kFolderPrefix) - note_width;
    // Braces make a two-character string; parentheses would select the count-and-character
    // constructor. The cast is for Windows, where the preferred separator is a wide character.
    const std::string separators{static_cast<char>(std::filesystem::path::preferred_separator),
                                 '/'};
    return std::string(kFolderPrefix) +
           fit_path_middle(platform::path_text(folder), room, width, separators);
}

TextAction folder_action(const FontBook& fonts, const ScreenLayout& layout, const Rect& label,
                         bool running, bool focused) {
    const ImVec2 size = measure_text(fonts, CHANGE_FOLDER_TEXT, Face::Body, BOTTOM_LINE_SIZE);
    return TextAction{
        "chdir",
        ImVec2(label.right + FOLDER_ACTION_GAP, layout.bottom_y - size.y / 2.0f),
        FOLDER_ACTION_MARGIN,
        CHANGE_FOLDER_TEXT,
        BOTTOM_LINE_SIZE,
        // Flat and Muted like the format button while a job runs: it changes nothing then.
        running ? Muted : Ink,
        !running,
        focused};
}

}  // namespace

std::string folder_label(const std::filesystem::path& folder) {
    return std::string(kFolderPrefix) + platform::path_text(folder);
}

Rect draw_folder_label(const Painter& painter, const ScreenLayout& layout,
                       const std::filesystem::path& folder, std::string_view note) {
    const std::string shown_note =
        note.empty() ? std::string() : std::string(FOLDER_NOTE_SEPARATOR) + std::string(note);
    const ImVec2 note_size =
        measure_text(painter.fonts(), shown_note, Face::Body, BOTTOM_LINE_SIZE);
    // The note is measured before this call because its width is taken from the path's room; the
    // label is measured after it, since the shortened text sets where the note begins.
    const std::string label = fitted_folder_label(painter, layout, folder, note_size.x);
    const ImVec2 size = measure_text(painter.fonts(), label, Face::Body, BOTTOM_LINE_SIZE);
    const ImVec2 anchor(layout.screen.left + 32.0f, layout.bottom_y);
    draw_text(painter, anchor, Anchor::LeftCentre, label, Face::Body, BOTTOM_LINE_SIZE, Muted);
    if (!shown_note.empty()) {
        draw_text(painter, ImVec2(anchor.x + size.x, anchor.y), Anchor::LeftCentre, shown_note,
                  Face::Body, BOTTOM_LINE_SIZE, Ink);
    }
    const float right = anchor.x + size.x + note_size.x;
    return {anchor.x, anchor.y - size.y / 2.0f, right, anchor.y + size.y / 2.0f};
}

bool draw_folder_action(const Painter& painter, const ScreenLayout& layout, const Rect& label,
                        bool running, bool focused) {
    return draw_text_action(painter,
                            folder_action(painter.fonts(), layout, label, running, focused));
}

Rect folder_action_box(const FontBook& fonts, const ScreenLayout& layout, const Rect& label) {
    // Running and focused change the colour and flags but not the text, position or margin, so
    // false serves for both states here.
    return text_action_box(fonts, folder_action(fonts, layout, label, false, false));
}

Rect footer_box(const FontBook& fonts, const ScreenLayout& layout) {
    const ImVec2 size = measure_text(fonts, FOOTER_TEXT, Face::Body, BOTTOM_LINE_SIZE);
    const float right = layout.screen.right - 32.0f;
    return {right - size.x, layout.bottom_y - size.y / 2.0f, right, layout.bottom_y + size.y / 2.0f};
}

void draw_footer(const Painter& painter, const ScreenLayout& layout) {
    draw_text(painter, ImVec2(layout.screen.right - 32.0f, layout.bottom_y), Anchor::RightCentre,
              FOOTER_TEXT, Face::Body, BOTTOM_LINE_SIZE, Muted);
}

}  // namespace zv::ui
