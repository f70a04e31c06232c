#pragma once
// The confetti of a finished job: two squares per cell of the bar thrown up at random, falling
// under gravity on the "fx" layer until they leave the window.
#include <random>
#include <vector>

#include "ui/painter.h"
#include "ui/panel_geometry.h"
#include "ui/particle.h"

namespace zv::ui {

inline constexpr float GRAVITY = 1100.0f;  // pixels per second squared

// The confetti's random source: any uniform generator serves; the application keeps one.
using ConfettiRandom = std::mt19937;

// A uniform number in [0, 1) and a fair coin from the generator.
float unit_random(ConfettiRandom& random);
bool coin(ConfettiRandom& random);

// Appends two particles for every cell of the bar, cell by cell from the left. Each draws r1 to
// r4 in that order, then the coin: x = cell left + 10·r1, y = top + 14·r2,
// vx = (r3 − 0.5)·280, vy = −160 − 340·r4, size 6 on heads, 4 on tails.
void burst_into_confetti(const PanelGeometry& geometry, ConfettiRandom& random,
                         std::vector<Particle>& particles);

// One step of `dt` seconds: gravity, then motion with the new speed; particles at or below
// `bottom_edge` + 20 are removed, the others keep their order.
void advance_confetti(std::vector<Particle>& particles, float dt, float bottom_edge);

// Each particle as an Ink square of its size, its corner snapped to the 2-pixel grid.
void draw_confetti(const Painter& fx, const std::vector<Particle>& particles);

}  // namespace zv::ui
