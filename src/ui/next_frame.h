#pragma once
// When the screen next changes by itself. Every animation knows the moment of its next step (a
// letter typed, the cursor's blink, a quarter of a fade, the bar's gap moving on a cell); the
// frame gathers the earliest of them, and the window sleeps until then unless input or a change
// of the job record comes first. What moves at every frame (the shake, confetti) asks for the
// next frame at once.
#include <algorithm>
#include <limits>

#include "ui/animation_steps.h"

namespace zv::ui {

inline constexpr double NEVER = std::numeric_limits<double>::infinity();

// The first step after `t` of a clock that steps every `period` seconds from `start`: `start` +
// `period` × k for the smallest k ≥ 1 not yet reached (with floor_steps' allowance, as the
// animations count their steps). The state at `start` itself is step 0, so nothing changes there.
inline double next_tick(double t, double start, double period) {
    return start + period * std::max(1.0, floor_steps((t - start) / period) + 1.0);
}

// The earliest moment something on screen is due to change, gathered over one frame at frame
// time `now`.
class NextFrame {
  public:
    explicit NextFrame(double now) : now_(now) {}

    // Something moves at every frame.
    void at_once() { at_ = now_; }
    // A step falls due at `moment`; one already reached counts as now.
    void at(double moment) { at_ = std::min(at_, std::max(moment, now_)); }

    // The moment of the next frame due; NEVER when nothing moves by itself.
    double moment() const { return at_; }
    // Seconds from this frame to the next one due: 0 for at once, NEVER when nothing moves by
    // itself.
    double wait() const { return at_ - now_; }

  private:
    double now_;
    double at_ = NEVER;
};

}  // namespace zv::ui
