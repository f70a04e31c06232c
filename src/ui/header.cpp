/*
 * Derives the whole header from the frame time: letters typed so far, then the cursor, then the
 * subtitle's stepped opacity. No state is kept between frames, so any moment can be drawn
 * directly. next_header_step names the next moment at which the picture changes, and its
 * conditions must stay in line with the drawing's or a change would be shown late.
 */
#include "ui/header.h"

#include <algorithm>
#include <cmath>

#include "ui/fade.h"
#include "ui/next_frame.h"
#include "ui/palette.h"

namespace zv::ui {
namespace {

constexpr double CURSOR_START = 0.1;        // the cursor shows from just after this moment
constexpr double CURSOR_BLINK = 1.0 / 6.0;  // each half of its 3 Hz blink once the title is typed

}  // namespace

std::optional<Rect> title_cursor(const ScreenLayout& layout, double t) {
    // At t = 2.0 the floor is 12, even, so the cursor is on; at 2.2 it is 13 and off. While typing
    // this is ignored and the cursor stays solid.
    const bool blink_on = static_cast<long long>(std::floor(6.0 * t)) % 2 == 0;
    if (!(t < INTRO_END && t > CURSOR_START && (t < TYPING_END || blink_on)))
        return std::nullopt;
    const double size = layout.title_size;
    // With k letters shown the cursor stands where letter k will go; once all are typed that index
    // is one past the last letter, so letter_x needs that extra entry.
    const float left = layout.letter_x[shown_letters(t)];
    const auto width = static_cast<float>(
        std::round(0.62 * (layout.letter_spacing + layout.title_total / TITLE_LETTERS)));
    // For size 48 the top is 15.36 above title_y and the height 30.72 before rounding, which
    // centres the cursor on the title.
    const auto top = static_cast<float>(std::round(layout.title_y - 0.32 * size));
    const auto height = static_cast<float>(std::round(0.64 * size));
    return Rect{left, top, left + width, top + height};
}

float subtitle_opacity(double t) {
    return stepped_fade(t, TYPING_END, SUBTITLE_FADE);
}

double next_header_step(double t) {
    NextFrame next(t);
    if (t <= CURSOR_START)
        next.at(CURSOR_START);
    if (shown_letters(t) < TITLE_LETTERS)
        next.at(next_tick(t, TYPING_START, LETTER_INTERVAL));
    else if (t < INTRO_END)
        next.at(std::min(next_tick(t, 0.0, CURSOR_BLINK), INTRO_END));
    // A quarter of the fade is the interval at which stepped_fade changes value.
    if (subtitle_opacity(t) < 1.0f)
        next.at(next_tick(t, TYPING_END, SUBTITLE_FADE / 4.0));
    return next.moment();
}

bool draw_header(const Painter& painter, const ScreenLayout& layout, double t) {
    const int shown = shown_letters(t);
    for (int k = 0; k < shown; ++k) {
        // Taking one byte per letter requires the title to be plain ASCII.
        const std::string_view letter = TITLE_TEXT.substr(k, 1);
        const ImVec2 box = measure_text(painter.fonts(), letter, Face::Title, layout.title_size);
        // The origin sits left of the image by its offset, so the image starts at letter_x.
        const ImVec2 origin(std::round(layout.letter_x[k] - layout.letter_offset[k]),
                            layout.title_y - box.y / 2.0f);
        draw_text(painter, origin, Anchor::TopLeft, letter, Face::Title, layout.title_size, Ink);
    }
    if (const std::optional<Rect> cursor = title_cursor(layout, t)) {
        fill_rect(painter, *cursor, Ink);
    }
    const float opacity = subtitle_opacity(t);
    if (opacity > 0.0f) {
        const ImVec2 centre(layout.cx, layout.subtitle_y);
        draw_text(painter, centre, Anchor::Centre, SUBTITLE_TEXT, Face::Body, SUBTITLE_SIZE,
                  faded_ink(opacity));
    }
    return t < INTRO_END || opacity < 1.0f;
}

}  // namespace zv::ui
