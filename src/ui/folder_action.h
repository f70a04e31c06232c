#pragma once
// The folder line's "[CHANGER]" action ("chdir"), right after the folder label.
#include <string_view>

#include "ui/painter.h"
#include "ui/screen_layout.h"

namespace zv::ui {

inline constexpr std::string_view CHANGE_FOLDER_TEXT = "[CHANGER]";
inline constexpr float FOLDER_ACTION_GAP = 14.0f;    // from the folder label's end
inline constexpr float FOLDER_ACTION_MARGIN = 4.0f;  // around the text, inside its box

// Interface thread, inside the screen's content area, with the main painter and the box that
// draw_folder_label returned. While `running` it is drawn plainly and ignores the pointer.
// Returns true when it was clicked in this frame.
bool draw_folder_action(const Painter& painter, const ScreenLayout& layout, const Rect& label,
                        bool running, bool focused);

}  // namespace zv::ui
