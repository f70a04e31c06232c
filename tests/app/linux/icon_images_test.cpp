#include "app/icon_images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/icon_rows.h"

namespace zv::app {
namespace {

std::uint8_t red(const std::vector<std::uint8_t>& pixels, int size, int x, int y) {
    return pixels[(static_cast<std::size_t>(y) * size + x) * 4];
}

TEST(IconImages, TheLargestIsTheRowsInExactlyTwoColours) {
    const auto pixels = icon_image(256);
    ASSERT_EQ(pixels.size(), 256u * 256u * 4u);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 256 + x) * 4;
            const std::uint8_t v = ICON_ROWS[y / 16][x / 16] == '#' ? 255 : 0;
            ASSERT_EQ(pixels[at], v);
            ASSERT_EQ(pixels[at + 1], v);
            ASSERT_EQ(pixels[at + 2], v);
            ASSERT_EQ(pixels[at + 3], 255);
        }
    }
}

TEST(IconImages, SmallerOnesAreSmoothReductions) {
    for (int size : {16, 32, 48, 64, 128}) {
        const auto pixels = icon_image(size);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size * 4) << size;
        int grey = 0;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            EXPECT_EQ(pixels[i + 3], 255);
            grey += pixels[i] != 0 && pixels[i] != 255;
        }
        EXPECT_GT(grey, 0) << size;  // edges turn grey
        // Inside the stem the picture stays white, far from it black.
        const double cell = size / 16.0;
        EXPECT_GT(red(pixels, size, static_cast<int>(8.0 * cell), static_cast<int>(3.5 * cell)),
                  200)
            << size;
        EXPECT_EQ(red(pixels, size, 0, 0), 0) << size;
    }
}

TEST(IconImages, TheBuildWroteEveryHicolorSize) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::filesystem::path path =
            std::filesystem::path(ZV_BINARY_DIR) / "src/icons" / (std::to_string(size) + ".png");
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        unsigned char header[24] = {};
        file.read(reinterpret_cast<char*>(header), sizeof(header));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
        const auto be32 = [&](int at) {
            return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
                   header[at + 3];
        };
        EXPECT_EQ(be32(16), size);  // IHDR width
        EXPECT_EQ(be32(20), size);  // and height
    }
}

}  // namespace
}  // namespace zv::app
