/*
 * Feeds chunks of bytes to the splitter and checks the lines it hands to the callback, with finish
 * giving whatever followed the last line feed. Lines may span chunks, and a line over the bound
 * keeps only its start. A callback that returns false stops the feed.
 */
#include "download/job/run/line_splitter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zv::job {
namespace {

struct Split {
    std::vector<std::string> lines;
    // Empty when the input ended on a line feed or held nothing: "ab\ncd\n" leaves none, "ab",
    // "c\nd" leaves "d".
    std::optional<std::string> last;  // what finish() gave
};

Split split(const std::vector<std::string>& chunks, std::size_t max_bytes) {
    LineSplitter splitter(max_bytes);
    Split result;
    for (const std::string& chunk : chunks) {
        EXPECT_TRUE(splitter.feed(chunk, [&](std::string_view line) {
            result.lines.emplace_back(line);
            return true;
        }));
    }
    result.last = splitter.finish();
    return result;
}

TEST(LineSplitter, KeepsTheStartOfALongLineAndDropsItsRest) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::vector<std::string> chunks;
        Lines lines;
        std::optional<std::string> last;
    };
    // With a bound of 8 bytes.
    const Case cases[] = {
        {{""}, {}, std::nullopt},
        {{"ab\ncd\n"}, {"ab", "cd"}, std::nullopt},
        {{"\n\n"}, {"", ""}, std::nullopt},
        {{"ab", "c\nd"}, {"abc"}, "d"},
        {{"12345678\n"}, {"12345678"}, std::nullopt},
        {{"123456789abc\nok\n"}, {"12345678", "ok"}, std::nullopt},
        {{"1234", "56789", "abcdef", "ghi", "\nok"}, {"12345678"}, "ok"},
        {{"12345678", "9"}, {}, "12345678"},
        {{"12345678\n", "9"}, {"12345678"}, "9"},
        // The bound falls inside a character: the whole character goes.
        {{"1234567\xC3\xA9\n"}, {"1234567"}, std::nullopt},
        {{"123456\xF0\x9F", "\x8E\xB5\n"}, {"123456"}, std::nullopt},
        {{"12345\xE2\x82\xAC!\n"}, {"12345\xE2\x82\xAC"}, std::nullopt},
        // Bytes that are no character are left for the decoder to replace.
        {{"123456\xFF\xFE\xFD\n"}, {"123456\xFF\xFE"}, std::nullopt},
    };
    // Traced with 8 bytes: "1234567" plus a two-byte character makes 9, so the line is cut back to
    // 7, while "12345" plus a three-byte one fills 8 exactly and only the "!" goes. The count
    // starts again after each line feed, even when the long line came in several chunks.
    for (const Case& c : cases) {
        const Split s = split(c.chunks, 8);
        EXPECT_EQ(s.lines, c.lines) << ::testing::PrintToString(c.chunks);
        EXPECT_EQ(s.last, c.last) << ::testing::PrintToString(c.chunks);
    }
}

TEST(LineSplitter, HoldsOnlyTheBoundOfALineThatComesInPieces) {
    const std::string piece(8192, 'x');
    // About three times the bound arrives without a line feed; the excess must be dropped and
    // "fin" still come out as a line of its own.
    std::vector<std::string> chunks(3 * MAX_LINE_BYTES / piece.size(), piece);
    chunks.push_back("\nfin\n");
    const Split s = split(chunks, MAX_LINE_BYTES);
    EXPECT_EQ(s.lines, (std::vector<std::string>{std::string(MAX_LINE_BYTES, 'x'), "fin"}));
    EXPECT_FALSE(s.last.has_value());
}

TEST(LineSplitter, StopsAtTheLineThatIsRefused) {
    LineSplitter splitter;
    std::vector<std::string> seen;
    // The refused line has been seen by the callback, but "three" never reaches it although it
    // lies in the same chunk.
    EXPECT_FALSE(splitter.feed("one\ntwo\nthree\n", [&](std::string_view line) {
        seen.emplace_back(line);
        return line != "two";
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace zv::job
