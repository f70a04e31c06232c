#include "ui/text_fit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8_text.h"
#include "support/repeated_text.h"

namespace zv::ui {
namespace {

// Every character 10 pixels wide, "…" included.
float ten_per_character(std::string_view text) {
    float width = 0.0f;
    while (!text.empty()) {
        text.remove_prefix(platform::first_characters(text, 1).size());
        width += 10.0f;
    }
    return width;
}

TEST(FitEnd, KeepsWhatFitsAndCutsTheRestWithAnEllipsis) {
    struct Case {
        std::string text;
        float width;
        std::string expected;
    };
    const Case cases[] = {
        {"ERREUR  COURT", 130.0f, "ERREUR  COURT"},
        {"ERREUR  COURT", 129.0f, "ERREUR  COU\u2026"},
        {"ÉÉÉÉÉ", 30.0f, "ÉÉ\u2026"},  // whole characters, not bytes
        {"ABC", 5.0f, "\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fit_end(c.text, c.width, ten_per_character), c.expected) << c.width;
}

// Two lines of at most 10 characters here: broken before the instruction when both parts fit,
// else at a space, and when two lines cannot hold it all the instruction stays whole.
TEST(FitTwoLines, BreaksBeforeTheInstructionAndNeverCutsIt) {
    struct Case {
        std::string text;
        std::string first, second;
    };
    const Case cases[] = {
        {"AB \u00B7 CD", "AB \u00B7 CD", ""},                     // fits: one line
        {"AB CD \u00B7 EFGH IJ", "AB CD", "EFGH IJ"},              // before the " · "
        {"AB \u00B7 CD \u00B7 EFGHIJKL", "AB \u00B7 CD", "EFGHIJKL"},  // the last that allows it
        {"ABCDEFGH IJ \u00B7 KL", "ABCDEFGH", "IJ \u00B7 KL"},     // a space, both whole
        {"ABCDEFGHIJKL \u00B7 MN OP", "ABCDEFGHI\u2026", "MN OP"},  // the cause gives way
        {"AB CD EF GH IJ KL MN", "AB CD EF", "GH IJ KL \u2026"},   // no instruction: cut at its end
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJ", "KLMNOP"},              // no space: between characters
    };
    for (const Case& c : cases) {
        const TwoLines lines = fit_two_lines(c.text, 100.0f, ten_per_character);
        EXPECT_EQ(lines.first, c.first) << c.text;
        EXPECT_EQ(lines.second, c.second) << c.text;
    }
}

TEST(FitPathMiddle, FolderNamesLeaveFromTheMiddleThenCharacters) {
    struct Case {
        std::string path;
        float width;
        std::string expected;
    };
    const std::string path = "/home/utilisateur/Documents/Musique";
    const Case cases[] = {
        {path, 350.0f, path},
        {path, 340.0f, "/home/\u2026/Documents/Musique"},
        {path, 240.0f, "/home/\u2026/Musique"},
        {path, 140.0f, "\u2026/Musique"},
        {path, 80.0f, "/h\u2026sique"},
        {"/home/Musique", 120.0f, "\u2026/Musique"},
        {"C:\\Users\\Léa\\Vidéos\\YouTube", 200.0f, "C:\\\u2026\\Vidéos\\YouTube"},
        {"Téléchargements", 100.0f, "Tél\u2026ements"},
    };
    for (const Case& c : cases) {
        const std::string fitted = fit_path_middle(c.path, c.width, ten_per_character, "\\/");
        EXPECT_EQ(fitted, c.expected) << c.path << " in " << c.width;
        EXPECT_LE(ten_per_character(fitted), c.width) << fitted;
    }
}

TEST(CutKeepingExtension, TheExtensionStaysAfterTheEllipsis) {
    struct Case {
        std::string name;
        std::size_t count;
        std::string expected;
    };
    const Case cases[] = {
        {"Un titre court.mp4", 56, "Un titre court.mp4"},
        {"Un titre très long.mp4", 20, "Un titre très l\u2026.mp4"},
        {"Un titre très long.webm", 20, "Un titre très \u2026.webm"},
        // A dot inside the title with a long tail after it is not an extension.
        {"Épisode 1. La suite sans fin", 20, "Épisode 1. La suite\u2026"},
        {".mp4", 3, ".m\u2026"},
        {"abc", 2, "a\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cut_keeping_extension(c.name, c.count), c.expected) << c.name;
}

using test::repeated;

TEST(CutText, KeepsShortTextsAndCutsLongOnesWithAnEllipsis) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string expected;
    };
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
