/*
 * Bursts the bar's cells into square particles, moves them frame by frame and draws them. The
 * caller owns the list: a burst appends to it, each advance moves and prunes it, and drawing only
 * reads it.
 */
#include "ui/confetti.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/palette.h"

namespace zv::ui {

float unit_random(ConfettiRandom& random) {
    // The top 24 bits of one draw: every value is exact in a float and below 1.
    return static_cast<float>(static_cast<std::uint32_t>(random()) >> 8) * 0x1p-24f;
}

bool coin(ConfettiRandom& random) {
    // Uses the top bit of the draw.
    return (static_cast<std::uint32_t>(random()) >> 31) != 0;
}

void burst_into_confetti(const PanelGeometry& geometry, ConfettiRandom& random,
                         std::vector<Particle>& particles) {
    particles.reserve(particles.size() + 2 * static_cast<std::size_t>(geometry.cells));
    for (int l = 0; l < geometry.cells; ++l) {
        const Rect cell = geometry.cell(l);
        for (int k = 0; k < 2; ++k) {
            Particle p;
            p.x = cell.left + CELL_WIDTH * unit_random(random);
            p.y = geometry.blocks_top + CELL_HEIGHT * unit_random(random);
            // Sideways speed lies from -140 up to 140; the vertical one below is between -500 and
            // -160, negative being upwards.
            p.vx = (unit_random(random) - 0.5f) * 280.0f;
            p.vy = -160.0f - 340.0f * unit_random(random);
            p.size = coin(random) ? 6.0f : 4.0f;
            particles.push_back(p);
        }
    }
}

void advance_confetti(std::vector<Particle>& particles, float dt, float bottom_edge) {
    for (Particle& p : particles) {
        // Speed changes before position, so the new speed already counts in this step.
        p.vy += GRAVITY * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
    }
    // The margin of 20 exceeds the largest particle size, 6, so none vanishes while still in view.
    std::erase_if(particles, [&](const Particle& p) { return p.y >= bottom_edge + 20.0f; });
}

void draw_confetti(const Painter& fx, const std::vector<Particle>& particles) {
    for (const Particle& p : particles) {
        // Snaps to even coordinates for drawing only: 13.2 is drawn at 14, while the particle
        // keeps its exact position for the next step.
        const float x = 2.0f * std::round(p.x / 2.0f);
        const float y = 2.0f * std::round(p.y / 2.0f);
        fill_rect(fx, {x, y, x + p.size, y + p.size}, Ink);
    }
}

}  // namespace zv::ui
