#include "ui/block_bar.h"

#include <algorithm>
#include <cmath>

#include "ui/animation_steps.h"
#include "ui/palette.h"

namespace zv::ui {

float smooth_progress(float shown, float progress, float dt) {
    const float target = std::clamp(progress, 0.0f, 1.0f);
    return shown + (target - shown) * (1.0f - std::exp(-8.0f * dt));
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
