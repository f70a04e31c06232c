/*
 * Checks that cut_text() limits a text to a number of characters, with inputs built by repeating a
 * piece.
 */
#include "ui/text_cut.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::ui {
namespace {

// The count is of pieces, not bytes, so "é" repeated 54 times is 108 bytes long.
std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(CutText, KeepsShortTextsAndCutsLongOnesWithAnEllipsis) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string expected;
    };
    // The ellipsis counts towards the limit: 55 letters cut to 54 keep 53.
    const Case cases[] = {
        {repeated("a", 54), 54, repeated("a", 54)},
        {repeated("a", 55), 54, repeated("a", 53) + "\u2026"},
        {repeated("b", 60), 54, repeated("b", 53) + "\u2026"},
        {"", 54, ""},
        // Characters, not bytes: accented letters and a character beyond the 16-bit range.
        {repeated("é", 54), 54, repeated("é", 54)},
        {repeated("é", 57) + "😀", 56, repeated("é", 55) + "\u2026"},
        {repeated("é", 55) + "😀", 56, repeated("é", 55) + "😀"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cut_text(c.text, c.count), c.expected) << c.text;
}

}  // namespace
}  // namespace zv::ui
