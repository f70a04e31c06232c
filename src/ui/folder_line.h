#pragma once
// The bottom line: the output folder and its "[CHANGER]" action ("chdir") on the left, the
// footer on the right.
#include <filesystem>
#include <string>
#include <string_view>

#include "ui/painter.h"
#include "ui/screen_layout.h"

namespace zv::ui {

inline constexpr std::string_view FOOTER_TEXT = "TOVIRA \u00B7 V1.0";
inline constexpr int BOTTOM_LINE_SIZE = 13;

inline constexpr std::string_view CHANGE_FOLDER_TEXT = "[CHANGER]";
// The title of the dialog "[CHANGER]" opens.
inline constexpr std::string_view FOLDER_PICKER_TITLE = "CHOISIR LE DOSSIER";
inline constexpr float FOLDER_ACTION_GAP = 14.0f;    // from the folder label's end
inline constexpr float FOLDER_ACTION_MARGIN = 4.0f;  // around the text, inside its box

// Between the folder's "[CHANGER]" box and the footer, at the least.
inline constexpr float FOOTER_GAP = 24.0f;

// "DOSSIER  " followed by the whole folder as the platform displays it.
std::string folder_label(const std::filesystem::path& folder);

// Draws the folder label, left edge at the screen's left + 32, centred on bottom_y, and returns
// its laid-out box (the folder's "[CHANGER]" action follows it). A folder too long for the line
// is shortened in its middle, so that the action always fits before the footer. A `note` (why the
// saved folder is not this one) follows the folder in Ink, after FOLDER_NOTE_SEPARATOR, and the
// box holds it too.
Rect draw_folder_label(const Painter& painter, const ScreenLayout& layout,
                       const std::filesystem::path& folder, std::string_view note = {});

inline constexpr std::string_view FOLDER_NOTE_SEPARATOR = "  \u00B7  ";

// Interface thread, inside the screen's content area, with the main painter and the box that
// draw_folder_label returned. While `running` the action is drawn plainly and ignores the
// pointer. Returns true when it was clicked in this frame.
bool draw_folder_action(const Painter& painter, const ScreenLayout& layout, const Rect& label,
                        bool running, bool focused);

// Where draw_folder_action puts "[CHANGER]" with its margins, after the label's box.
Rect folder_action_box(const FontBook& fonts, const ScreenLayout& layout, const Rect& label);

// Draws the footer, right-centred at (right − 32, bottom_y).
void draw_footer(const Painter& painter, const ScreenLayout& layout);
// The footer's laid-out box.
Rect footer_box(const FontBook& fonts, const ScreenLayout& layout);

}  // namespace zv::ui
