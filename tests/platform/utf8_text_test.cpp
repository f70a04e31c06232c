/*
 * Checks the handling of text that may not be well-formed UTF-8: repairing it, testing it,
 * trimming white space and cutting it to a number of characters. Only decode_utf8_lossy changes
 * bad bytes; trimming and cutting keep the ones they do not remove.
 */
#include "platform/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::platform {
namespace {

TEST(Utf8Text, RepairsEachIllFormedSubpart) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const std::string r = "\xEF\xBF\xBD";
    // A cut-off sequence that began well gives one replacement, as E2 82 before x does. Where the
    // second byte is already impossible, as 80 after E0, each byte gets its own, so E0 80 AF gives
    // three.
    const Case cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"Vid\xC3\xA9o \xF0\x9F\x8E\xB5 \xE2\x80\xA2",
         "Vid\xC3\xA9o \xF0\x9F\x8E\xB5 \xE2\x80\xA2"},
        {"caf\xE9", "caf" + r},
        {"\xFF\xFE", r + r},
        {"a\x80"
         "b",
         "a" + r + "b"},
        {"\xC3", r},  // truncated at the end
        {"\xE2\x82"
         "x",
         r + "x"},  // one subpart for the truncated three bytes
        {"\xF0\x9F\x8E", r},
        {"\xC0\xAF", r + r},  // overlong: no valid start
        {"\xE0\x80\xAF", r + r + r},
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"\xEF\xBB\xBF", "\xEF\xBB\xBF"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_utf8_lossy(c.bytes), c.expected) << testing::PrintToString(c.bytes);
        // Text is valid exactly when the repair leaves it unchanged, so the two functions must
        // agree on every row.
        EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.expected) << testing::PrintToString(c.bytes);
        EXPECT_TRUE(is_valid_utf8(decode_utf8_lossy(c.bytes)));
    }
}

TEST(Utf8Text, TrimsUnicodeWhiteSpace) {
    struct Case {
        std::string text, trailing_trimmed, both_trimmed;
    };
    // A0 is the second byte of the no-break space C2 A0; alone it is no character and must stay,
    // so trimming has to work on whole characters, not bytes.
    const Case cases[] = {
        {"", "", ""},
        {"  \t\r\n\v\f", "", ""},
        {" a b \r", " a b", "a b"},
        {"x\xC2\xA0", "x", "x"},                              // no-break space
        {"\xE3\x80\x80x\xE2\x80\x83", "\xE3\x80\x80x", "x"},  // ideographic, em space
        {"x\xC2\x85\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F\xE1\x9A\x80", "x", "x"},
        // Not white space: zero-width space, the information separators, U+FFFD.
        {"x\xE2\x80\x8B", "x\xE2\x80\x8B", "x\xE2\x80\x8B"},
        {"\x1Fx\x1C", "\x1Fx\x1C", "\x1Fx\x1C"},
        {"x\xEF\xBF\xBD ", "x\xEF\xBF\xBD", "x\xEF\xBF\xBD"},
        // A stray continuation byte that completes nothing is kept.
        {"x\xA0 ", "x\xA0", "x\xA0"},
        {"\xA0", "\xA0", "\xA0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim_trailing_space(c.text), c.trailing_trimmed)
            << testing::PrintToString(c.text);
        EXPECT_EQ(trim_space(c.text), c.both_trimmed) << testing::PrintToString(c.text);
        // Blank means that trimming leaves nothing, which includes the empty text.
        EXPECT_EQ(is_blank(c.text), c.both_trimmed.empty()) << testing::PrintToString(c.text);
    }
}

TEST(Utf8Text, FirstCharactersCountsScalarValues) {
    EXPECT_EQ(first_characters("abc", 2), "ab");
    EXPECT_EQ(first_characters("abc", 5), "abc");
    // é takes two bytes and the note four, so two characters are six bytes.
    EXPECT_EQ(first_characters("\xC3\xA9\xF0\x9F\x8E\xB5z", 2), "\xC3\xA9\xF0\x9F\x8E\xB5");
    // A bad byte counts as one character and is returned as it was; a cut-off sequence, as in the
    // next check, also counts as one.
    EXPECT_EQ(first_characters("\xFF\xC3\xA9", 1), "\xFF");
    EXPECT_EQ(first_characters("\xE2\x82"
                               "x",
                               1),
              "\xE2\x82");
    EXPECT_EQ(first_characters("abc", 0), "");
}

}  // namespace
}  // namespace zv::platform
