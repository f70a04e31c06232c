/*
 * Checks the confetti from burst to drawing: a burst appends two particles per bar cell, each step
 * moves them and drops those that fell out, and drawing turns the rest into squares on a two-pixel
 * grid. The random source is seeded by the tests, so a burst can be replayed number by number and
 * each run sees the same values.
 */
#include "ui/confetti.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/headless_screen.h"
#include "ui/palette.h"
#include "ui/screen_area.h"

namespace zv::ui {
namespace {

PanelGeometry bar_of(int cells) {
    PanelGeometry g;
    g.cells = cells;
    g.bar_left = 100.0f;
    g.blocks_top = 300.0f;
    return g;
}

TEST(Confetti, EachCellBurstsIntoTwoParticlesDrawnInOrderFromOneSource) {
    ConfettiRandom random(7);
    std::vector<Particle> particles;
    burst_into_confetti(bar_of(46), random, particles);
    ASSERT_EQ(particles.size(), 92u);

    // The same source replayed: four numbers and a coin per particle, cell by cell.
    ConfettiRandom replay(7);
    // Integer division pairs the particles: 0 and 1 belong to the first cell, 2 and 3 to the
    // second, whose left edge is 114.
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const float cell_left = 100.0f + 14.0f * static_cast<float>(i / 2);
        // The draws must keep this order, with the coin last; one number taken earlier or later
        // shifts all that follow.
        const float r1 = unit_random(replay), r2 = unit_random(replay);
        const float r3 = unit_random(replay), r4 = unit_random(replay);
        const Particle& p = particles[i];
        EXPECT_EQ(p.x, cell_left + 10.0f * r1);
        EXPECT_EQ(p.y, 300.0f + 14.0f * r2);
        EXPECT_EQ(p.vx, (r3 - 0.5f) * 280.0f);
        EXPECT_EQ(p.vy, -160.0f - 340.0f * r4);
        EXPECT_EQ(p.size, coin(replay) ? 6.0f : 4.0f);
    }
}

TEST(Confetti, StaysWithinItsRanges) {
    ConfettiRandom random(11);
    std::vector<Particle> particles;
    for (int burst = 0; burst < 50; ++burst)
        burst_into_confetti(bar_of(46), random, particles);
    int large = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        // Bursts append to the same vector, 92 particles each, so the remainder finds the cell:
        // particle 95 is number 3 of the second burst, in the cell at 114.
        const float cell_left = 100.0f + 14.0f * static_cast<float>((i % 92) / 2);
        EXPECT_GE(p.x, cell_left);
        EXPECT_LT(p.x, cell_left + 10.0f);
        EXPECT_GE(p.y, 300.0f);
        EXPECT_LT(p.y, 314.0f);
        EXPECT_GE(p.vx, -140.0f);
        EXPECT_LT(p.vx, 140.0f);
        EXPECT_LE(p.vy, -160.0f);
        EXPECT_GT(p.vy, -500.0f);
        EXPECT_TRUE(p.size == 4.0f || p.size == 6.0f);
        large += p.size == 6.0f;
    }
    // A fair coin over 4600 throws: far from either end.
    EXPECT_GT(large, 2000);
    // The mean is 2300 and the standard deviation about 34, so both bounds lie almost nine
    // deviations away.
    EXPECT_LT(large, 2600);
}

TEST(Confetti, FallsUnderGravityAndLeavesBelowTheBottomEdge) {
    std::vector<Particle> particles = {
        {10.0f, 100.0f, 40.0f, -200.0f, 4.0f},
        {20.0f, 579.0f, 0.0f, 0.0f, 6.0f},  // at 579.0 + 1100·0.05² = 581.75 after one step
        {30.0f, 200.0f, -20.0f, 0.0f, 6.0f},
    };
    // Speed changes before position: the first particle goes from -200 to -145, then moves by -145
    // · 0.05 = -7.25 to y = 92.75.
    advance_confetti(particles, 0.05f, 560.0f);
    ASSERT_EQ(particles.size(), 2u);  // y ≥ 560 + 20 is gone; the rest keep their order
    EXPECT_FLOAT_EQ(particles[0].vy, -200.0f + 55.0f);
    EXPECT_FLOAT_EQ(particles[0].x, 12.0f);
    EXPECT_FLOAT_EQ(particles[0].y, 100.0f + (-145.0f) * 0.05f);
    EXPECT_FLOAT_EQ(particles[1].x, 29.0f);
    EXPECT_FLOAT_EQ(particles[1].y, 202.75f);

    std::vector<Particle> at_edge = {{0.0f, 580.0f - 2.75f, 0.0f, 0.0f, 4.0f}};
    advance_confetti(at_edge, 0.05f, 560.0f);
    EXPECT_TRUE(at_edge.empty());  // exactly at the edge + 20 counts as gone
}

TEST(Confetti, SquaresSnapToTheTwoPixelGridOnTheFxLayer) {
    test::HeadlessScreen screen;
    screen.begin_frame(0.1);
    std::vector<test::Quad> quads;
    {
        const ScreenArea area(screen.fonts());
        draw_confetti(area.fx(), {{10.9f, 21.0f, 0, 0, 6.0f}, {3.2f, 4.9f, 0, 0, 4.0f}});
    }
    quads = screen.end_frame();
    std::vector<Rect> squares;
    for (const test::Quad& q : quads) {
        // Only the fx layer counts here; quads on other layers are passed over.
        if (q.layer == "fx") {
            EXPECT_EQ(q.colour, Ink);
            squares.push_back(q.rect);
        }
    }
    // round(10.9 / 2) = 5, round(21 / 2) = 11 (half away from zero), round(1.6) = 2, round(2.45)
    // = 2.
    EXPECT_EQ(squares, (std::vector<Rect>{{10, 22, 16, 28}, {4, 4, 8, 8}}));
}

}  // namespace
}  // namespace zv::ui
