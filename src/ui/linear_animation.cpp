/*
 * Restarts a linear ramp whenever the requested target changes and samples it at the caller's
 * time.
 */
#include "ui/linear_animation.h"

#include <algorithm>

namespace zv::ui {

float LinearAnimation::value_at(double t) const {
    const double fraction = std::clamp((t - start_) / duration_, 0.0, 1.0);
    return static_cast<float>(from_ + (to_ - from_) * fraction);
}

float LinearAnimation::animate(float target, double t) {
    if (!started_) {
        started_ = true;
        from_ = to_ = target;
        start_ = t;
    } else if (target != to_) {
        // Read before to_ and start_ change, so the new ramp continues from the old one's value.
        from_ = value_at(t);
        to_ = target;
        start_ = t;
    }
    const float value = value_at(t);
    moving_ = value != to_;
    return value;
}

}  // namespace zv::ui
