#pragma once
// One square of confetti.

namespace zv::ui {

struct Particle {
    float x = 0.0f;  // top-left corner, pixels
    float y = 0.0f;
    float vx = 0.0f;  // pixels per second
    float vy = 0.0f;
    float size = 0.0f;  // side of the square: 4 or 6
};

}  // namespace zv::ui
