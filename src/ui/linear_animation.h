#pragma once
// A value that moves linearly towards its target: when the target changes, a new ramp starts
// from the current value and reaches the new target a fixed time later. Kept by the application
// from frame to frame; a function of the frame time and the ramp's start.
namespace zv::ui {

class LinearAnimation {
  public:
    explicit LinearAnimation(double duration) : duration_(duration) {}

    // The value at frame time `t` for `target`. The first call takes the target at once.
    float animate(float target, double t);

    // Whether the value of the last call still differs from its target.
    bool moving() const { return moving_; }

  private:
    float value_at(double t) const;

    double duration_;
    bool started_ = false;
    bool moving_ = false;
    float from_ = 0.0f;
    float to_ = 0.0f;
    double start_ = 0.0;
};

}  // namespace zv::ui
