/*
 * Turns the frame time and the measured title letters into pixel positions. compute_layout works
 * downwards: the screen's width sets the title's size, the subtitle hangs below the title and the
 * row below the subtitle, and the row's three boxes are measured back from its shaken right edge.
 * The time functions keep no state, so a frame can ask for any moment. reveal_clip needs a layout
 * that is already filled in.
 */
#include "ui/screen_layout.h"

#include <algorithm>
#include <cmath>

#include "ui/animation_steps.h"
#include "ui/next_frame.h"

namespace zv::ui {

int title_size_for(double width, double sum100) {
    // The em size at which the letters and their 15 gaps of an eighth em fill 84 % of the width.
    // For width 1000 and sum 800: 840 / (8 + 1.875) = 85.06, stepped down to 80.
    const double fit = 0.84 * width / (sum100 / 100.0 + (TITLE_LETTERS - 1) * 0.125);
    const int steps = static_cast<int>(std::floor(std::min(fit, 96.0) / 8.0));
    return 8 * std::max(2, steps);
}

double title_sum100(const TitleMeasure& measure) {
    double sum = 0.0;
    for (char c : TITLE_TEXT) {
        const LetterBox box = measure.letter(static_cast<unsigned char>(c), 100.0);
        sum += box.found ? box.width : 50.0;
    }
    return sum;
}

int shown_letters(double t) {
    const double shown = floor_steps((t - TYPING_START) / LETTER_INTERVAL);
    return static_cast<int>(std::clamp(shown, 0.0, static_cast<double>(TITLE_LETTERS)));
}

float shake_offset(double t, double flash_at) {
    const double elapsed = t - flash_at;
    const double progress = std::clamp(elapsed / SHAKE_DURATION, 0.0, 1.0);
    if (progress >= 1.0)
        return 0.0f;
    // Halving before the rounding and doubling after it keeps the offset even: 0.04 s in, 0.905 ×
    // 10 × sin(1.6) × 0.5 = 4.52 rounds to 5 and gives 10.
    return static_cast<float>(2.0 *
                              std::round((1.0 - progress) * 10.0 * std::sin(40.0 * elapsed) * 0.5));
}

// The offset also passes through 0 in the middle of a shake, so only the elapsed time tells
// whether it is over.
bool shake_running(double t, double flash_at) {
    return std::clamp((t - flash_at) / SHAKE_DURATION, 0.0, 1.0) < 1.0;
}

float reveal_at(double t) {
    const double progress = std::clamp((t - REVEAL_START) / REVEAL_DURATION, 0.0, 1.0);
    return static_cast<float>(floor_steps(10.0 * progress) / 10.0);
}

double next_reveal_step(double t) {
    return reveal_at(t) < 1.0f ? next_tick(t, REVEAL_START, REVEAL_DURATION / 10.0) : NEVER;
}

ScreenLayout compute_layout(const Rect& screen, double t, double error_flash_at,
                            const TitleMeasure& measure) {
    ScreenLayout layout;
    layout.screen = screen;
    const double width = screen.width();
    const double height = screen.height();
    const double cx = (static_cast<double>(screen.left) + screen.right) / 2.0;
    layout.cx = static_cast<float>(cx);

    layout.title_size = title_size_for(width, title_sum100(measure));
    layout.letter_spacing = static_cast<float>(std::round(layout.title_size * 0.125));
    std::array<float, TITLE_LETTERS> widths{};
    double total = 0.0;
    for (int k = 0; k < TITLE_LETTERS; ++k) {
        const LetterBox box =
            measure.letter(static_cast<unsigned char>(TITLE_TEXT[k]), layout.title_size);
        // Whole widths and gaps keep every letter's left edge on a whole pixel. Half the em for a
        // letter without a glyph matches the 50 in title_sum100.
        widths[k] = static_cast<float>(box.found ? std::round(box.width) : layout.title_size / 2);
        layout.letter_offset[k] = static_cast<float>(box.found ? box.left_offset : 0.0);
        total += widths[k];
    }
    layout.title_total = static_cast<float>(total);
    layout.letter_x[0] = static_cast<float>(
        std::round(cx - (total + (TITLE_LETTERS - 1) * layout.letter_spacing) / 2.0));
    for (int k = 0; k < TITLE_LETTERS; ++k) {
        layout.letter_x[k + 1] = layout.letter_x[k] + widths[k] + layout.letter_spacing;
    }

    layout.title_y = static_cast<float>(std::round(screen.top + 0.3 * height));
    layout.subtitle_y = static_cast<float>(layout.title_y + 0.62 * layout.title_size + 18.0);
    layout.row_top = static_cast<float>(std::round(layout.subtitle_y + 56.0));
    layout.row_bottom = layout.row_top + 52.0f;
    layout.row_width = static_cast<float>(std::min(width - 120.0, 780.0));
    layout.shake = shake_offset(t, error_flash_at);
    // The shake is added after the rounding, and everything below derives from this edge, so the
    // whole row moves together.
    layout.row_left = static_cast<float>(std::round(cx - layout.row_width / 2.0)) + layout.shake;
    layout.row_right = layout.row_left + std::round(layout.row_width);
    layout.row_mid = (layout.row_left + layout.row_right) / 2.0f;
    layout.link_box = {layout.row_left, layout.row_top, layout.row_right - 302.0f,
                       layout.row_bottom};
    layout.format_button = {layout.row_right - 303.0f, layout.row_top, layout.row_right - 190.0f,
                            layout.row_bottom};
    layout.download_button = {layout.row_right - 190.0f, layout.row_top, layout.row_right,
                              layout.row_bottom};
    layout.reveal = reveal_at(t);
    layout.revealed = layout.reveal >= 1.0f;
    layout.bottom_y = static_cast<float>(std::round(screen.bottom - 30.0));
    return layout;
}

Rect reveal_clip(const ScreenLayout& layout) {
    // Opens from the row's middle, ending 12 pixels beyond each side. A 780-pixel row at 0.5 gets
    // 195 + 6 = 201 pixels each way.
    const float half =
        layout.reveal * (layout.row_right - layout.row_left) / 2.0f + 12.0f * layout.reveal;
    return {layout.row_mid - half, layout.row_top - 20.0f, layout.row_mid + half,
            layout.row_bottom + 20.0f};
}

}  // namespace zv::ui
