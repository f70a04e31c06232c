/*
 * Turns the count of owed frames and the due time into a wait.
 */
#include "app/frame_pacer.h"

#include <algorithm>

namespace zv::app {

void FramePacer::frame_drawn_next_at(double now, double next_due) {
    last_frame_ = now;
    due_ = next_due;
    owed_ = std::max(0, owed_ - 1);
}

double FramePacer::wait_before_next(double now) const {
    const double paced = last_frame_ + min_interval_;
    // Owed frames ignore due_, but not the interval: last frame 10.0, interval 0.02, now 10.005
    // gives 0.015.
    return std::max(0.0, (owed_ > 0 ? paced : std::max(paced, due_)) - now);
}

}  // namespace zv::app
