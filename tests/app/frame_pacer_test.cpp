/*
 * Feeds the pacer made-up times, so the tests neither sleep nor read a clock. They report frames
 * as drawn, then ask whether another is owed and how long to wait for it.
 */
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

namespace zv::app {
namespace {

constexpr double REFRESH = 1.0 / 60.0;

TEST(FramePacer, DrawsTheFirstFrameThenWaitsForInput) {
    FramePacer pacer(REFRESH);
    EXPECT_FALSE(pacer.idle());
    EXPECT_EQ(pacer.wait_before_next(0.0), 0.0);
    // False means this frame asks for no successor, so nothing is owed after it.
    pacer.frame_drawn(0.0, false);
    EXPECT_TRUE(pacer.idle());
}

TEST(FramePacer, InputGetsItsFrameAndTwoMore) {
    FramePacer pacer(REFRESH);
    pacer.frame_drawn(0.0, false);
    pacer.input_arrived();
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_FALSE(pacer.idle()) << frame;
        // No frame here asks for another, so the input alone keeps the pacer from idling.
        pacer.frame_drawn(1.0 + frame, false);
    }
    EXPECT_TRUE(pacer.idle());
}

TEST(FramePacer, KeepsDrawingWhileTheFrameAsksAndNoFasterThanTheRefresh) {
    FramePacer pacer(REFRESH);
    pacer.frame_drawn(1.0, true);
    EXPECT_FALSE(pacer.idle());
    // About 5 ms of the 16.7 ms interval have passed, which leaves about 11.7 ms.
    EXPECT_NEAR(pacer.wait_before_next(1.005), REFRESH - 0.005, 1e-12);
    EXPECT_EQ(pacer.wait_before_next(1.0 + REFRESH), 0.0);
    pacer.frame_drawn(1.0 + REFRESH, false);
    EXPECT_TRUE(pacer.idle());
}

// A frame may say when the screen next changes: the shell sleeps until then, or until input or a
// wake, which each get their frame at once (input two more).
TEST(FramePacer, SleepsUntilTheNextStepUnlessAWakeOrInputComesFirst) {
    FramePacer pacer(REFRESH);
    pacer.frame_drawn_next_at(1.0, 1.25);
    EXPECT_FALSE(pacer.idle());
    // The wait counts from the moment asked: 1.25 - 1.05.
    EXPECT_NEAR(pacer.wait_before_next(1.05), 0.2, 1e-12);
    pacer.woken();
    EXPECT_EQ(pacer.wait_before_next(1.05), 0.0);
    pacer.frame_drawn_next_at(1.05, FramePacer::NEVER);
    EXPECT_TRUE(pacer.idle()) << "nothing due: only input or a wake";
    pacer.woken();
    pacer.frame_drawn_next_at(1.5, FramePacer::NEVER);
    EXPECT_TRUE(pacer.idle()) << "a wake is one frame";
    // The step is due in 1 ms, so the longer refresh interval decides.
    pacer.frame_drawn_next_at(2.0, 2.001);
    EXPECT_NEAR(pacer.wait_before_next(2.0), REFRESH, 1e-12) << "never faster than the refresh";
}

}  // namespace
}  // namespace zv::app
