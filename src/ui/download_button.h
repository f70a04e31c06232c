#pragma once
// The download button ("btn"), which is the cancel button while a job runs. Under the pointer it
// lifts off its dithered shadow; held down it lies flat. Interface thread, inside the screen's
// content area.
#include "ui/input_row.h"
#include "ui/linear_animation.h"
#include "ui/painter.h"

namespace zv::ui {

inline constexpr double LIFT_DURATION = 0.08;  // the "lift" animation's ramp
inline constexpr float LIFT_HEIGHT = 4.0f;

// What the button does in this frame.
enum class ButtonMode {
    Download,    // "TÉLÉCHARGER"
    Cancel,      // "ANNULER" while a job runs
    Cancelling,  // "ANNULER" in Muted, lying flat and ignoring the pointer: a cancel is under way
};

// `lift` carries the lift from frame to frame. Returns true when the button was clicked in this
// frame (never before the row is revealed, never while Cancelling).
// `focused`: it has the keyboard focus, a 2-pixel Paper frame 3 pixels inside its edge.
bool draw_download_button(const Painter& row, const ScreenLayout& layout, ButtonMode mode,
                          bool focused, LinearAnimation& lift, double t);

}  // namespace zv::ui
