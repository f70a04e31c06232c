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

BarMode bar_mode(bool indeterminate, bool measured_before) {
    if (!indeterminate)
        return BarMode::Measured;
    return measured_before ? BarMode::Holding : BarMode::Searching;
}

namespace {

int filled_cells(int cells, float shown) {
    return std::clamp(static_cast<int>(std::floor(static_cast<float>(cells) * shown)), 0, cells);
}

// The cells a holding bar's run goes through: those after the head cell.
int run_room(int cells, float shown) {
    return std::max(cells - filled_cells(cells, shown) - 1, 0);
}

// Whether the cell `place` of a row of `room` is covered by the four-cell run (the gap of a
// searching bar) at frame time t: it enters at the left, crosses at 22 cells per second and
// leaves at the right, then starts again.
bool in_run(int place, int room, double t) {
    const auto end = static_cast<long long>(floor_steps(22.0 * t)) % (room + 6);
    return end - 4 <= place && place < end;
}

bool blink_on(double t) {
    return static_cast<long long>(floor_steps(6.0 * t)) % 2 == 0;
}

}  // namespace

double next_running_step(int cells, float shown, float progress, BarMode mode, double now) {
    if (cells <= 0)
        return NEVER;
    if (mode == BarMode::Searching)
        return next_tick(now, 0.0, GAP_STEP);
    const double glide = next_glide_step(cells, shown, progress, now);
    if (mode == BarMode::Holding && run_room(cells, shown) > 0)
        return std::min(next_tick(now, 0.0, GAP_STEP), glide);
    const bool head_shown = filled_cells(cells, shown) < cells;
    return std::min(head_shown ? next_tick(now, 0.0, BLINK_PHASE) : NEVER, glide);
}

ImU32 running_cell_colour(int cell, int cells, float shown, BarMode mode, double t) {
    if (mode == BarMode::Searching)
        return in_run(cell, cells, t) ? Pale : Ink;
    const int filled = filled_cells(cells, shown);
    if (cell < filled)
        return Ink;
    if (mode == BarMode::Holding && run_room(cells, shown) > 0) {
        if (cell == filled)
            return Pale;
        return in_run(cell - filled - 1, run_room(cells, shown), t) ? Ink : Pale;
    }
    return cell == filled && blink_on(t) ? Ink : Pale;
}

ImU32 flash_colour(double elapsed) {
    return static_cast<long long>(floor_steps(elapsed / FLASH_PHASE)) % 2 == 1 ? Pale : Ink;
}

}  // namespace zv::ui
