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

ImU32 running_cell_colour(int l, int cells, float shown, bool indeterminate, double t) {
    if (indeterminate) {
        const auto m = static_cast<long long>(floor_steps(22.0 * t)) % (cells + 6);
        return m - 4 <= l && l < m ? Pale : Ink;
    }
    const int filled = static_cast<int>(std::floor(static_cast<float>(cells) * shown));
    if (l < filled)
        return Ink;
    const bool blink = static_cast<long long>(floor_steps(6.0 * t)) % 2 == 0;
    return l == filled && blink ? Ink : Pale;
}

ImU32 flash_colour(double d) {
    return static_cast<long long>(floor_steps(d / FLASH_PHASE)) % 2 == 1 ? Pale : Ink;
}

}  // namespace zv::ui
