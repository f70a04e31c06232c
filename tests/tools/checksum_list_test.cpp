/*
 * Pins down how a published checksum text becomes one SHA-256 hash. find_checksum looks for a
 * given file name in a sha256sum-style list, while find_sole_checksum takes the hash of a text
 * that belongs to a single asset and needs no name. Both tests run a table of texts through their
 * function and compare the result with an optional, where nullopt means that the text gives no
 * usable answer. Hashes come back in lowercase, and a text that offers two different hashes gives
 * none.
 */
#include "download/tools/checksum_list.h"

#include <gtest/gtest.h>

namespace zv::tools {
namespace {

const std::string kA(64, 'a');
// 64 digits in mixed case, so a case that expects kBLower shows the hash being lowercased; kA is
// lowercase already and could not show it.
const std::string kB = "0123456789ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef";
const std::string kBLower = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(FindChecksum, ReadsSha256sumLinesForExactlyThatName) {
    struct Case {
        std::string list, name;
        std::optional<std::string> expected;
    };
    // Two spaces, a space and a star, or a tab may separate hash and name. The name has to match
    // to its last character, so a trailing space or a folder before it is no match, and 63 digits
    // or a "g" among the 64 is no hash.
    const Case cases[] = {
        {kA + "  yt-dlp_linux\n", "yt-dlp_linux", kA},
        {kA + " *yt-dlp_linux\n", "yt-dlp_linux", kA},
        {kA + "\tyt-dlp_linux", "yt-dlp_linux", kA},
        {kB + "  yt-dlp_linux\r\n", "yt-dlp_linux", kBLower},
        {kA + "  yt-dlp_linux_aarch64\n" + kA + "  yt-dlp_linux.zip\n", "yt-dlp_linux",
         std::nullopt},
        {kA + "  yt-dlp_linux_aarch64\n" + kB + "  yt-dlp_linux\n", "yt-dlp_linux", kBLower},
        // The same file twice: the same hash is still one answer, two hashes are none.
        {kA + "  yt-dlp_linux\n" + kA + " *yt-dlp_linux\n", "yt-dlp_linux", kA},
        {kB + "  yt-dlp_linux\n" + kA + "  yt-dlp_linux\n", "yt-dlp_linux", std::nullopt},
        {kA + "  yt-dlp_linux\n" + kB + "  yt-dlp_linux\n", "yt-dlp_linux", std::nullopt},
        {kA + "  dir/yt-dlp_linux\n", "yt-dlp_linux", std::nullopt},
        {kA + "yt-dlp_linux\n", "yt-dlp_linux", std::nullopt},
        {kA.substr(1) + "  yt-dlp_linux\n", "yt-dlp_linux", std::nullopt},
        {std::string(63, 'a') + "g  yt-dlp_linux\n", "yt-dlp_linux", std::nullopt},
        {kA + "  yt-dlp_linux \n", "yt-dlp_linux", std::nullopt},
        {"", "yt-dlp_linux", std::nullopt},
        {"\n\n" + kA + "  ffmpeg-master-latest-linux64-gpl.tar.xz\n",
         "ffmpeg-master-latest-linux64-gpl.tar.xz", kA},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_checksum(c.list, c.name), c.expected) << ::testing::PrintToString(c.list);
    }
}

TEST(FindSoleChecksum, TakesTheOneHashOfAFilePublishedBesideAnAsset) {
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    // The run must be 64 hex digits and stand by itself: 63 digits, 65 digits (kA + "0") and 64
    // digits with a letter stuck to them (kA + "g") all give nothing.
    const Case cases[] = {
        {kA + "  deno-x86_64-unknown-linux-gnu.zip\n", kA},
        {kB + "\n", kBLower},
        {kB, kBLower},
        // The labelled record some platforms publish instead of a sha256sum line.
        {"Algorithm : SHA256\r\nHash      : " + kB + "\r\nPath      : C:\\a\\deno.zip\r\n",
         kBLower},
        {kA + "  first.zip\n" + kA + "  again.zip\n", kA},
        {kA + "  first.zip\n" + kB + "  second.zip\n", std::nullopt},
        {kA.substr(1) + "  deno.zip\n", std::nullopt},
        {kA + "0  deno.zip\n", std::nullopt},
        {kA + "g  deno.zip\n", std::nullopt},
        {"Not Found", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_sole_checksum(c.text), c.expected) << ::testing::PrintToString(c.text);
    }
}

}  // namespace
}  // namespace zv::tools
