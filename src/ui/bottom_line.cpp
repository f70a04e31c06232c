/*
 * Lays out and draws the two texts of the bottom line, 32 units in from either side of the screen
 * and centred on the same height.
 */
#include "ui/bottom_line.h"

#include "platform/path_text.h"
#include "ui/palette.h"

namespace zv::ui {

std::string folder_label(const std::filesystem::path& folder) {
    return "DOSSIER  " + platform::path_text(folder);
}

Rect draw_folder_label(const Painter& painter, const ScreenLayout& layout,
                       const std::filesystem::path& folder) {
    const std::string label = folder_label(folder);
    // Measured with the same text, face and size as the drawing below, so the returned box fits
    // what is shown. A height of 16 at bottom_y 700 gives a box from 692 to 708.
    const ImVec2 size = measure_text(painter.fonts(), label, Face::Body, BOTTOM_LINE_SIZE);
    const ImVec2 anchor(layout.screen.left + 32.0f, layout.bottom_y);
    draw_text(painter, anchor, Anchor::LeftCentre, label, Face::Body, BOTTOM_LINE_SIZE, Muted);
    return {anchor.x, anchor.y - size.y / 2.0f, anchor.x + size.x, anchor.y + size.y / 2.0f};
}

void draw_footer(const Painter& painter, const ScreenLayout& layout) {
    draw_text(painter, ImVec2(layout.screen.right - 32.0f, layout.bottom_y), Anchor::RightCentre,
              FOOTER_TEXT, Face::Body, BOTTOM_LINE_SIZE, Muted);
}

}  // namespace zv::ui
