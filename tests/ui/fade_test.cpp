/*
 * Checks that a fade moves in quarter steps, always rounded down, and that its opacity becomes the
 * alpha of Ink.
 */
#include "ui/fade.h"

#include <gtest/gtest.h>

#include "ui/palette.h"

namespace zv::ui {
namespace {

// At 1.12 the fade is 0.12 / 0.2 = 0.6 done, which shows as 0.5. Times before the start give 0,
// times past the end 1.
TEST(SteppedFade, ShowsOnlyQuarters) {
    struct Case {
        double t;
        float opacity;
    };
    // A fade over 0.2 s from 1.0.
    for (const Case c :
         {Case{0.5, 0.0f}, Case{1.0, 0.0f}, Case{1.049, 0.0f}, Case{1.051, 0.25f}, Case{1.12, 0.5f},
          Case{1.16, 0.75f}, Case{1.199, 0.75f}, Case{1.2, 1.0f}, Case{9.0, 1.0f}}) {
        EXPECT_EQ(stepped_fade(c.t, 1.0, 0.2), c.opacity) << "t " << c.t;
    }
}

// 0.25 * 255 = 63.75 is stored as 63.
TEST(FadedInk, StoresOpacityAsAlphaRoundedDown) {
    EXPECT_EQ(faded_ink(1.0f), Ink);
    EXPECT_EQ(faded_ink(0.0f) & IM_COL32_A_MASK, 0u);
    EXPECT_EQ(faded_ink(0.25f), IM_COL32(0, 0, 0, 63));
    EXPECT_EQ(faded_ink(0.75f), IM_COL32(0, 0, 0, 191));
}

}  // namespace
}  // namespace zv::ui
