#pragma once
// The bottom line: the output folder on the left, the footer on the right.
#include <filesystem>
#include <string>
#include <string_view>

#include "ui/painter.h"
#include "ui/screen_layout.h"

namespace zv::ui {

inline constexpr std::string_view FOOTER_TEXT = "TOVIRA \u00B7 V1.0";
inline constexpr int BOTTOM_LINE_SIZE = 13;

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

// Draws the footer, right-centred at (right − 32, bottom_y).
void draw_footer(const Painter& painter, const ScreenLayout& layout);

}  // namespace zv::ui
