#include "app/frame_pacer.h"

#include <algorithm>

namespace zv::app {

void FramePacer::frame_drawn(double now, bool again) {
    last_frame_ = now;
    again_ = again;
    owed_ = std::max(0, owed_ - 1);
}

double FramePacer::wait_before_next(double now) const {
    return std::max(0.0, last_frame_ + min_interval_ - now);
}

}  // namespace zv::app
