/*
 * Drives LinearAnimation with hand-picked times, so each value on the ramp can be worked out
 * without waiting.
 */
#include "ui/linear_animation.h"

#include <gtest/gtest.h>

namespace zv::ui {
namespace {

TEST(LinearAnimation, TakesTheFirstTargetAtOnce) {
    LinearAnimation lift(0.08);
    EXPECT_EQ(lift.animate(4.0f, 10.0), 4.0f);
    EXPECT_FALSE(lift.moving());
}

TEST(LinearAnimation, RampsToANewTargetOverItsDuration) {
    LinearAnimation lift(0.08);
    lift.animate(0.0f, 1.0);
    // The call that brings a new target only starts the ramp, so it still returns the old value.
    EXPECT_FLOAT_EQ(lift.animate(4.0f, 2.0), 0.0f);
    EXPECT_TRUE(lift.moving());
    // 0.02 of 0.08 is a quarter of the way: 4 * 0.25 = 1.
    EXPECT_FLOAT_EQ(lift.animate(4.0f, 2.02), 1.0f);
    EXPECT_FLOAT_EQ(lift.animate(4.0f, 2.06), 3.0f);
    EXPECT_FLOAT_EQ(lift.animate(4.0f, 2.08), 4.0f);
    EXPECT_FALSE(lift.moving());
    EXPECT_FLOAT_EQ(lift.animate(4.0f, 3.0), 4.0f);
}

TEST(LinearAnimation, AChangeMidwayStartsFromTheCurrentValue) {
    LinearAnimation lift(0.08);
    lift.animate(0.0f, 1.0);
    lift.animate(4.0f, 2.0);
    EXPECT_FLOAT_EQ(lift.animate(0.0f, 2.04), 2.0f);  // halfway up, now going down
    // The turn at 2.04 began a full 0.08 ramp from 2, so half of it leaves 1.
    EXPECT_FLOAT_EQ(lift.animate(0.0f, 2.08), 1.0f);
    EXPECT_FLOAT_EQ(lift.animate(0.0f, 2.12), 0.0f);
    EXPECT_FALSE(lift.moving());
}

}  // namespace
}  // namespace zv::ui
