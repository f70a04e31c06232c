/*
 * Checks that the build tree holds a PNG for each listed icon size, comparing the width and height
 * in its header with the size in its name.
 */
#include "app/icon_images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace zv::app {
namespace {

TEST(IconImages, TheBuildWroteEveryHicolorSize) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::filesystem::path path =
            std::filesystem::path(ZV_BINARY_DIR) / "src/icons" / (std::to_string(size) + ".png");
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        // Signature, chunk length and type fill bytes 0 to 15, width and height 16 to 23; zeroed,
        // so a cut file fails the comparisons.
        unsigned char header[24] = {};
        file.read(reinterpret_cast<char*>(header), sizeof(header));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
        // PNG stores integers high byte first: 00 00 01 00 gives 1 << 8, or 256.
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
