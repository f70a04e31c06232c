#pragma once
// When the window builds a frame: on input, and then the frame for the input and two more so
// hover changes settle; when the job record changed; and when the last frame said its screen
// next changes by itself (a step of an animation falls due, or at once while something moves at
// every frame). Never more often than once per display refresh (the driver's vsync paces the
// frames it swaps; for frames left unpresented because they draw the picture already shown, and
// where the driver gives no vsync, as on a virtual display, this interval does). In between the
// shell sleeps.
#include <limits>

namespace zv::app {

class FramePacer {
  public:
    static constexpr double NEVER = std::numeric_limits<double>::infinity();

    // `min_interval`: seconds of one display refresh.
    explicit FramePacer(double min_interval) : min_interval_(min_interval) {}

    // Input or a window event arrived.
    void input_arrived() { owed_ = FRAMES_PER_INPUT; }
    // Something the screen shows changed outside the window (the job record): one frame.
    void woken() { owed_ = owed_ > 0 ? owed_ : 1; }

    // A frame that began at `now` was drawn; `again` is its own request for the next one at once.
    void frame_drawn(double now, bool again) { frame_drawn_next_at(now, again ? now : NEVER); }
    // The same, with the moment (on the same clock as `now`) at which the frame said the screen
    // next changes by itself; NEVER: only on input or a wake.
    void frame_drawn_next_at(double now, double next_due);

    // Nothing owed and nothing due: the shell waits for input without a time limit.
    bool idle() const { return owed_ == 0 && due_ == NEVER; }

    // Seconds to wait before the next frame may be drawn (0: now).
    double wait_before_next(double now) const;

  private:
    static constexpr int FRAMES_PER_INPUT = 3;
    double min_interval_;
    double last_frame_ = -1.0e9;
    double due_ = NEVER;
    int owed_ = 1;  // the first frame
};

}  // namespace zv::app
