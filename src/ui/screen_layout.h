#pragma once
// Where everything on the screen goes in this frame, and the moments of the opening sequence.
// Every value is a function of the screen rectangle, the frame time and the last shake's start.
#include <array>

#include "ui/geometry.h"
#include "ui/title_measure.h"
#include "ui/title_text.h"

namespace zv::ui {

// The last title letter shows from here on.
inline constexpr double TYPING_START = 0.25;
inline constexpr double LETTER_INTERVAL = 0.045;
inline constexpr double TYPING_END = TYPING_START + LETTER_INTERVAL * TITLE_LETTERS;  // 0.97 s
inline constexpr double INTRO_END = TYPING_END + 0.9;                                 // 1.87 s
inline constexpr double REVEAL_START = TYPING_END + 0.15;                             // 1.12 s
inline constexpr double REVEAL_DURATION = 0.3;
inline constexpr double SUBTITLE_FADE = 0.24;
inline constexpr double SHAKE_DURATION = 0.42;

struct ScreenLayout {
    Rect screen;         // the frame's screen rectangle, the whole client area
    float cx = 0.0f;     // its centre line
    int title_size = 0;  // em size of the title, 16 to 96 by 8
    float letter_spacing = 0.0f;
    std::array<float, TITLE_LETTERS + 1> letter_x{};   // left edges; [16] one gap past the end
    std::array<float, TITLE_LETTERS> letter_offset{};  // image's left offset at title_size
    float title_total = 0.0f;                          // sum of the rounded letter widths
    float title_y = 0.0f;
    float subtitle_y = 0.0f;
    float row_top = 0.0f;
    float row_bottom = 0.0f;
    float row_width = 0.0f;
    float shake = 0.0f;  // even whole number, −10 to 10
    float row_left = 0.0f;
    float row_right = 0.0f;
    float row_mid = 0.0f;
    Rect link_box;
    Rect format_button;
    Rect download_button;
    float reveal = 0.0f;  // 0 to 1 in steps of 0.1
    bool revealed = false;
    float bottom_y = 0.0f;
};

// The title's size for a screen `width` wide, from the sum of the letters' widths at size 100.
int title_size_for(double width, double sum100);

// Sum of the title letters' drawn widths at size 100; a letter without a glyph counts 50.
double title_sum100(const TitleMeasure& measure);

// Title letters shown at frame time t, 0 to 16.
int shown_letters(double t);

// The row's horizontal shake at frame time t for a shake started at `flash_at`.
float shake_offset(double t, double flash_at);
bool shake_running(double t, double flash_at);

// The row's opening factor at frame time t.
float reveal_at(double t);
// The moment after t at which the row opens by its next tenth; NEVER once it is open.
double next_reveal_step(double t);

ScreenLayout compute_layout(const Rect& screen, double t, double error_flash_at,
                            const TitleMeasure& measure);

// The clip rectangle of the input row's painter.
Rect reveal_clip(const ScreenLayout& layout);

}  // namespace zv::ui
