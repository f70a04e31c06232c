#include "ui/block_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/animation_steps.h"
#include "ui/next_frame.h"
#include "ui/palette.h"

namespace zv::ui {

namespace {

constexpr double GLIDE_RATE = 8.0;  // the glide covers 1 − e^(−8·dt) of the distance
constexpr double BLINK_PHASE = 1.0 / 6.0;
constexpr double GAP_STEP = 1.0 / 22.0;  // the gap moves on by a cell

}  // namespace

float smooth_progress(float shown, float progress, float dt) {
    const float target = std::clamp(progress, 0.0f, 1.0f);
    return shown + (target - shown) * (1.0f - std::exp(-8.0f * dt));
}

double next_glide_step(int cells, float shown, float progress, double now) {
    const double target = std::clamp(progress, 0.0f, 1.0f);
    const double from = shown;
    const double filled = std::floor(static_cast<float>(cells) * shown);
    const double percent = std::round(from * 100.0);
    // The nearest level on the way at which the filled cells or the rounded percentage change.
    double level = 0.0;
    if (target > from) {
        level = std::min(cells > 0 ? (filled + 1.0) / cells : 1.0, (percent + 0.5) / 100.0);
        if (level >= target)
            return NEVER;
    } else if (target < from) {
        level = std::max(cells > 0 ? filled / cells : 0.0, (percent - 0.5) / 100.0);
        if (level <= target)
            return NEVER;
    } else {
        return NEVER;
    }
    const double wait = std::log((target - from) / (target - level)) / GLIDE_RATE;
    return now + std::max(wait, 0.0);
}

double next_running_step(int cells, float shown, float progress, bool indeterminate, double now) {
    if (cells <= 0)
        return NEVER;
    if (indeterminate)
        return next_tick(now, 0.0, GAP_STEP);
    const bool head_shown = std::floor(static_cast<float>(cells) * shown) < cells;
    return std::min(head_shown ? next_tick(now, 0.0, BLINK_PHASE) : NEVER,
                    next_glide_step(cells, shown, progress, now));
}

ImU32 running_cell_colour(int cell, int cells, float shown, bool indeterminate, double t) {
    if (indeterminate) {
        const auto gap_end = static_cast<long long>(floor_steps(22.0 * t)) % (cells + 6);
        return gap_end - 4 <= cell && cell < gap_end ? Pale : Ink;
    }
    const int filled = static_cast<int>(std::floor(static_cast<float>(cells) * shown));
    if (cell < filled)
        return Ink;
    const bool blink = static_cast<long long>(floor_steps(6.0 * t)) % 2 == 0;
    return cell == filled && blink ? Ink : Pale;
}

ImU32 flash_colour(double elapsed) {
    return static_cast<long long>(floor_steps(elapsed / FLASH_PHASE)) % 2 == 1 ? Pale : Ink;
}

}  // namespace zv::ui
