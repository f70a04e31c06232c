#pragma once
// When the window builds a frame: only on input while nothing moves, and then the frame for the
// input and two more so hover changes settle; at once while something moves, but never more often
// than once per display refresh (the driver's vsync paces the frames it swaps; for frames left
// unpresented because they draw the picture already shown, and where the driver gives no vsync,
// as on a virtual display, this interval does).
namespace zv::app {

class FramePacer {
  public:
    // `min_interval`: seconds of one display refresh.
    explicit FramePacer(double min_interval) : min_interval_(min_interval) {}

    // Input or a window event arrived.
    void input_arrived() { owed_ = FRAMES_PER_INPUT; }

    // A frame that began at `now` was drawn; `again` is its own request for the next one.
    void frame_drawn(double now, bool again);

    // Nothing owed and nothing moving: the shell waits for input without a time limit.
    bool idle() const { return owed_ == 0 && !again_; }

    // Seconds to wait before the next frame may be drawn (0: now).
    double wait_before_next(double now) const;

  private:
    static constexpr int FRAMES_PER_INPUT = 3;
    double min_interval_;
    double last_frame_ = -1.0e9;
    int owed_ = 1;  // the first frame
    bool again_ = false;
};

}  // namespace zv::app
