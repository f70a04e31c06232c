#include "app/window_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zv::app {

// Found by the test framework next to the type.
void PrintTo(const ScreenBox& box, std::ostream* out) {
    *out << box.width << " x " << box.height << " at " << box.x << ", " << box.y;
}

namespace {

TEST(FitToWorkArea, TheWholeFramedWindowLiesInTheArea) {
    // 980 × 620 at 150 % with Windows 10's frame at that scale (11 px of border, 45 of title).
    const FrameEdges frame{11, 45, 11, 11};
    const int min_width = 1140, min_height = 750;  // 760 × 500 at 150 %
    struct Case {
        const char* what;
        ScreenBox window, area, fitted;
    };
    const Case cases[] = {
        // A 1600 × 900 screen less a 48 px taskbar: the bottom came under the taskbar.
        {"too tall", {130, 130, 1470, 930}, {0, 0, 1600, 852}, {119, 45, 1470, 796}},
        {"fits as it is", {130, 130, 1470, 930}, {0, 0, 2560, 1392}, {130, 130, 1470, 930}},
        {"pulled back from the right",
         {300, 40, 1470, 780},
         {0, 0, 1600, 852},
         {119, 40, 1470, 780}},
        // A monitor left of the primary one, and a taskbar at its top.
        {"second monitor", {-600, 100, 1470, 930}, {-1920, 40, 1920, 1000}, {-1481, 99, 1470, 930}},
        // Smaller than the minimum: the minimum, from the area's corner.
        {"below the minimum", {130, 130, 1470, 930}, {0, 0, 1024, 700}, {11, 45, 1140, 750}},
        // Left of and above the area: a window not placed yet, left to the window manager.
        {"not placed yet", {0, 0, 1470, 930}, {0, 32, 1600, 1000}, {0, 0, 1470, 930}},
        {"no area", {130, 130, 1470, 930}, {0, 0, 0, 0}, {130, 130, 1470, 930}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_to_work_area(c.window, frame, c.area, min_width, min_height), c.fitted)
            << c.what;
    }
}

TEST(BoundedTextScale, TheScreenGrowsAsFarAsTheMinimumFits) {
    // The minimum 760 × 500 at 100 %, with a frame of 8 px around and a 32 px title.
    const FrameEdges frame{8, 32, 8, 8};
    struct Case {
        const char* what;
        float asked;
        ScreenBox area;
        float bounded;
    };
    const Case cases[] = {
        {"normal text", 1.0f, {0, 0, 1920, 1040}, 1.0f},
        {"room for it", 1.5f, {0, 0, 1920, 1040}, 1.5f},
        // 1000 / 500 would allow 2 high, but 1280 - 16 allows only 1264 / 760 wide.
        {"bound by the width", 2.25f, {0, 0, 1280, 1040}, 1264.0f / 760.0f},
        {"bound by the height", 2.0f, {0, 0, 1920, 752}, 712.0f / 500.0f},
        {"smaller than the minimum already", 1.5f, {0, 0, 700, 400}, 1.0f},
        {"no area", 1.75f, {0, 0, 0, 0}, 1.75f},
        {"smaller text", 0.8f, {0, 0, 1920, 1040}, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(bounded_text_scale(c.asked, frame, c.area, 760, 500), c.bounded)
            << c.what;
}

}  // namespace
}  // namespace zv::app
