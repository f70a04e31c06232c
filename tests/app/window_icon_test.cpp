#include "app/window_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "app/icon_images.h"
#include "app/icon_rows.h"
#include "app/window_options.h"

namespace zv::app {
namespace {

// Every size the icon is drawn at, for the window, the desktop and the Windows icon group.
constexpr int ALL_SIZES[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};

// Where the lit pixels of a picture lie: the smallest box that holds them all.
struct PixelBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom past
};

// Each icon is the rows at whole pixels per cell: exactly two colours, the lit cells as a box of
// whole cells centred in the picture, at least as large as the 16 cells at size / 16 pixels give
// it, and each cell's pixels all of the cell's own colour.
TEST(IconImages, EverySizeIsTheRowsAtWholePixelsPerCell) {
    for (const int size : ALL_SIZES) {
        SCOPED_TRACE(size);
        const auto pixels = icon_image(size);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size * 4);
        PixelBox box;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
                ASSERT_TRUE(p[0] == 0 || p[0] == 255) << x << "," << y << ": " << int(p[0]);
                ASSERT_TRUE(p[1] == p[0] && p[2] == p[0] && p[3] == 255);
                if (p[0] == 255) {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                }
            }
        }
        // The lit cells of the rows: columns 3 to 12, rows 2 to 13.
        const int width = box.right - box.left;
        const int height = box.bottom - box.top;
        ASSERT_EQ(width % 10, 0) << width;
        const int cell = width / 10;
        ASSERT_EQ(height, 12 * cell);
        EXPECT_GE(cell, size / 16);
        EXPECT_LE(std::abs(box.left - (size - box.right)), 1);
        EXPECT_LE(std::abs(box.top - (size - box.bottom)), 1);
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                const bool lit =
                    ICON_ROWS[2 + (y - box.top) / cell][3 + (x - box.left) / cell] == '#';
                ASSERT_EQ(pixels[(static_cast<std::size_t>(y) * size + x) * 4], lit ? 255 : 0)
                    << x << "," << y;
            }
        }
    }
}

TEST(IconImages, MultiplesOfSixteenKeepTheWholeGrid) {
    for (const int size : {16, 32, 48, 256}) {
        const auto pixels = icon_image(size);
        const int cell = size / 16;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool lit = ICON_ROWS[y / cell][x / cell] == '#';
                ASSERT_EQ(pixels[(static_cast<std::size_t>(y) * size + x) * 4], lit ? 255 : 0)
                    << size << ": " << x << "," << y;
            }
        }
    }
}

TEST(WindowIcons, OneForEachSizeAWindowIconIsDrawnAt) {
    const std::vector<IconPicture> icons = build_icons();
    const std::vector<int> sizes(std::begin(WINDOW_ICON_SIZES), std::end(WINDOW_ICON_SIZES));
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 64}));
    ASSERT_EQ(icons.size(), sizes.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i].width, sizes[i]);
        EXPECT_EQ(icons[i].height, sizes[i]);
        EXPECT_EQ(icons[i].pixels, icon_image(sizes[i]));
    }
}

TEST(WindowOptions, AskForTheTitleAndSizes) {
    const WindowOptions options = window_options();
    EXPECT_EQ(options.title, "ZovezaVorarovero");
    EXPECT_EQ(options.width, 980);
    EXPECT_EQ(options.height, 620);
    EXPECT_EQ(options.min_width, 760);
    EXPECT_EQ(options.min_height, 500);
    ASSERT_EQ(options.icons.size(), build_icons().size());
    EXPECT_EQ(options.icons.front().pixels, build_icons().front().pixels);
}

}  // namespace
}  // namespace zv::app
