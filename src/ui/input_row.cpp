/*
 * Draws the row straight from the layout's rectangles and keeps no state; `running` changes only
 * the format button's colour and the download button's label, never a position.
 */
#include "ui/input_row.h"

#include <cmath>

#include "ui/palette.h"

namespace zv::ui {

void draw_input_row_at_rest(const Painter& row, const ScreenLayout& layout,
                            std::string_view format_label, bool running) {
    const float m = row_middle(layout);
    inset_frame(row, layout.link_box, 1.0f);

    const Rect& format = layout.format_button;
    // The fill comes before the frame, which lies inside the same rectangle and would otherwise be
    // painted over.
    fill_rect(row, format, Paper);
    inset_frame(row, format, 1.0f);
    const ImU32 label_colour = running ? Muted : Ink;
    draw_text(row, ImVec2(format.left + 22.0f, m), Anchor::LeftCentre, format_label, Face::Body,
              ROW_LABEL_SIZE, label_colour);
    pixel_glyph(
        row, CHEVRON_ROWS,
        [&](int r, int c) {
            // Cells step by 2: columns 0 to 6 land from -7 to +5 around a point 28 inside the
            // right edge, rows 0 to 3 from -4 to +2 around the middle, each rounded to whole
            // coordinates.
            return ImVec2(std::round(format.right - 28.0f + (c - 3.5f) * 2.0f),
                          std::round(m + (r - 2) * 2.0f));
        },
        label_colour);

    const Rect& download = layout.download_button;
    fill_rect(row, download, Ink);
    draw_text(row, ImVec2((download.left + download.right) / 2.0f, m), Anchor::Centre,
              running ? "ANNULER" : "T\u00C9L\u00C9CHARGER", Face::Body, ROW_LABEL_SIZE, Paper);
}

}  // namespace zv::ui
