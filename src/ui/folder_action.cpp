/*
 * Builds the action from the label's right edge and its own measured text height, then leaves
 * drawing and click detection to draw_text_action.
 */
#include "ui/folder_action.h"

#include "ui/folder_line.h"
#include "ui/palette.h"
#include "ui/text_action.h"

namespace zv::ui {

bool draw_folder_action(const Painter& painter, const ScreenLayout& layout, const Rect& label,
                        bool running, bool focused) {
    const ImVec2 size =
        measure_text(painter.fonts(), CHANGE_FOLDER_TEXT, Face::Body, BOTTOM_LINE_SIZE);
    // Half the text height is subtracted so that it centres on bottom_y, level with the label.
    const TextAction action{
        "chdir",
        ImVec2(label.right + FOLDER_ACTION_GAP, layout.bottom_y - size.y / 2.0f),
        FOLDER_ACTION_MARGIN,
        CHANGE_FOLDER_TEXT,
        BOTTOM_LINE_SIZE,
        Ink,
        !running,
        focused};
    return draw_text_action(painter, action);
}

}  // namespace zv::ui
