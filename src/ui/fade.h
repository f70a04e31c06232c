#pragma once
// Fades that step in quarters of full opacity.

namespace zv::ui {

// Opacity of a fade-in over `duration` seconds from `start` at frame time `t`:
// floor(clamp((t − start) / duration, 0, 1) × 4) / 4, so only 0, 0.25, 0.5, 0.75 and 1 occur.
// A fade-out is 1 minus this.
float stepped_fade(double t, double start, double duration);

}  // namespace zv::ui
