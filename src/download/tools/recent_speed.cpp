#include "download/tools/recent_speed.h"

#include <algorithm>

namespace zv::tools {
RecentSpeed::RecentSpeed(Clock::time_point start, std::chrono::milliseconds window)
    : window_(window), step_(window / 20), samples_{{start, 0}} {}

double RecentSpeed::update(Clock::time_point now, std::uint64_t done) {
    if (now - samples_.back().at >= step_)
        samples_.push_back({now, done});
    // The oldest sample kept is the last one at or before the window's start.
    while (samples_.size() > 1 && samples_[1].at <= now - window_)
        samples_.pop_front();
    const Sample& base = samples_.front();
    const double elapsed = std::chrono::duration<double>(now - base.at).count();
    return static_cast<double>(done - base.done) / std::max(elapsed, 0.001);
}

}  // namespace zv::tools
