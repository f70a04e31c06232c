#include "app/window_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "app/window_options.h"

namespace zv::app {
namespace {

std::array<std::uint8_t, 4> pixel(const IconPicture& icon, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * icon.width + x) * 4;
    return {icon.pixels[at], icon.pixels[at + 1], icon.pixels[at + 2], icon.pixels[at + 3]};
}

constexpr std::array<std::uint8_t, 4> WHITE = {255, 255, 255, 255};
constexpr std::array<std::uint8_t, 4> BLACK = {0, 0, 0, 255};

TEST(BuildIcon, IsSixtyFourSquareOpaquePixels) {
    const IconPicture icon = build_icon();
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 64);
    ASSERT_EQ(icon.pixels.size(), 16384u);
    for (std::size_t i = 3; i < icon.pixels.size(); i += 4)
        ASSERT_EQ(icon.pixels[i], 255);
}

TEST(BuildIcon, CornersStemAndBar) {
    const IconPicture icon = build_icon();
    EXPECT_EQ(pixel(icon, 0, 0), BLACK);
    EXPECT_EQ(pixel(icon, 63, 63), BLACK);
    for (int y = 8; y <= 23; ++y) {
        for (int x = 28; x <= 35; ++x)
            EXPECT_EQ(pixel(icon, x, y), WHITE) << x << "," << y;
    }
    EXPECT_EQ(pixel(icon, 27, 8), BLACK);
    EXPECT_EQ(pixel(icon, 36, 8), BLACK);
    EXPECT_EQ(pixel(icon, 28, 7), BLACK);
    EXPECT_EQ(pixel(icon, 12, 48), WHITE);
    EXPECT_EQ(pixel(icon, 11, 48), BLACK);
    EXPECT_EQ(pixel(icon, 51, 55), WHITE);  // the bar's right end, two rows tall
    EXPECT_EQ(pixel(icon, 52, 55), BLACK);
    EXPECT_EQ(pixel(icon, 51, 56), BLACK);
}

TEST(WindowOptions, AskForTheTitleAndSizes) {
    const WindowOptions options = window_options();
    EXPECT_EQ(options.title, "ZovezaVorarovero");
    EXPECT_EQ(options.width, 980);
    EXPECT_EQ(options.height, 620);
    EXPECT_EQ(options.min_width, 760);
    EXPECT_EQ(options.min_height, 500);
    EXPECT_EQ(options.icon.pixels, build_icon().pixels);
}

}  // namespace
}  // namespace zv::app
