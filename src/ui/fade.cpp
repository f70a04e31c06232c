/*
 * Counts elapsed time in whole quarters: 0.6 of the duration is 2.4 quarters, giving 0.5.
 */
#include "ui/fade.h"

#include <algorithm>
#include <cmath>

#include "ui/animation_steps.h"

namespace zv::ui {

float stepped_fade(double t, double start, double duration) {
    const double fraction = std::clamp((t - start) / duration, 0.0, 1.0);
    return static_cast<float>(floor_steps(fraction * 4.0) / 4.0);
}

}  // namespace zv::ui
