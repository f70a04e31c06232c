#pragma once
// The header: the title typing itself letter by letter, its block cursor and the subtitle.
#include <optional>
#include <string_view>

#include "ui/painter.h"
#include "ui/screen_layout.h"

namespace zv::ui {

inline constexpr std::string_view SUBTITLE_TEXT = "YOUTUBE  \u2192  MP4 \u00B7 MP3 \u00B7 WAV";
inline constexpr int SUBTITLE_SIZE = 16;

// The block cursor's rectangle at frame time t, or nothing while it is hidden.
std::optional<Rect> title_cursor(const ScreenLayout& layout, double t);

// The subtitle's stepped opacity at frame time t.
float subtitle_opacity(double t);

// The moment after t at which the header next changes by itself (a letter typed, the cursor's
// blink or its end, a quarter of the subtitle's fade); NEVER once the intro is over.
double next_header_step(double t);

// Draws the shown letters, then the cursor, then the subtitle with the main painter. Returns
// whether the header still moves (the intro is not over or the subtitle is still fading in).
bool draw_header(const Painter& painter, const ScreenLayout& layout, double t);

}  // namespace zv::ui
