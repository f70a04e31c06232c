#include "app/frame_pacer.h"

#include <gtest/gtest.h>

namespace zv::app {
namespace {

constexpr double REFRESH = 1.0 / 60.0;

TEST(FramePacer, DrawsTheFirstFrameThenWaitsForInput) {
    FramePacer pacer(REFRESH);
    EXPECT_FALSE(pacer.idle());
    EXPECT_EQ(pacer.wait_before_next(0.0), 0.0);
    pacer.frame_drawn(0.0, false);
    EXPECT_TRUE(pacer.idle());
}

TEST(FramePacer, InputGetsItsFrameAndTwoMore) {
    FramePacer pacer(REFRESH);
    pacer.frame_drawn(0.0, false);
    pacer.input_arrived();
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_FALSE(pacer.idle()) << frame;
        pacer.frame_drawn(1.0 + frame, false);
    }
    EXPECT_TRUE(pacer.idle());
}

TEST(FramePacer, KeepsDrawingWhileTheFrameAsksAndNoFasterThanTheRefresh) {
    FramePacer pacer(REFRESH);
    pacer.frame_drawn(1.0, true);
    EXPECT_FALSE(pacer.idle());
    EXPECT_NEAR(pacer.wait_before_next(1.005), REFRESH - 0.005, 1e-12);
    EXPECT_EQ(pacer.wait_before_next(1.0 + REFRESH), 0.0);
    pacer.frame_drawn(1.0 + REFRESH, false);
    EXPECT_TRUE(pacer.idle());
}

}  // namespace
}  // namespace zv::app
