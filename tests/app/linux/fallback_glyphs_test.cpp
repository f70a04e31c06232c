// Titles in every script: the characters the two fonts lack come from the fallback pixel font
// once a frame has shown them, and a character no font has is a plain box, never "?".
#include "app/fallback_glyphs.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "support/app_driver.h"
#include "ui/job_panel.h"

namespace zv::app {
namespace {

using Text = test::HeadlessScreen::DrawnText;

// The title line drawn over the running bar.
Text title_line(test::AppDriver& driver) {
    const std::vector<test::Quad> quads = driver.frame();
    const ui::ScreenLayout layout = driver.layout();
    for (const Text& text : driver.texts(quads, ui::PANEL_LINE_SIZE)) {
        if (text.box.top > layout.row_bottom && text.box.left < layout.row_mid)
            return text;
    }
    return {};
}

TEST(FallbackGlyphs, TitlesInEveryScriptAreDrawnAfterTheAtlasTakesTheirCharacters) {
    const std::vector<std::string> titles = {
        "東京の夜 · 音楽",         // Japanese
        "北京欢迎你",              // Chinese
        "아리랑 노래",             // Korean
        "שיר השירים",              // Hebrew, shown in its logical order
        "أغنية عربية",             // Arabic, likewise
        "เพลงไทย",                 // Thai
        "Ελληνικά και кириллица",  // Departure Mono's own, beyond the first atlas
    };
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        test::AppDriver driver;
        driver.open_the_row();
        driver.app.status = job::Running{};
        driver.app.job->with_lock([&](job::JobState& s) { s.video_title = title; });
        title_line(driver);
        // The frame drew boxes for the characters to come: the window shows no such frame.
        EXPECT_TRUE(driver.app.glyphs.pending());
        EXPECT_EQ(driver.again, true);
        EXPECT_TRUE(driver.app.refresh_fonts(driver.screen.io()));
        driver.screen.reload_atlas();
        // The reader of drawn texts puts a space in every wide gap, and these glyphs are wider
        // than the monospaced advance: the characters are compared without the spaces.
        const auto without_spaces = [](std::string text) {
            std::erase(text, ' ');
            return text;
        };
        EXPECT_EQ(without_spaces(title_line(driver).text), without_spaces(title));
        const ImFont& body = *driver.screen.fonts().font(ui::Face::Body, ui::PANEL_LINE_SIZE);
        const char* at = title.c_str();
        while (*at != '\0') {
            unsigned int c = 0;
            at += ImTextCharFromUtf8(&c, at, nullptr);
            EXPECT_NE(body.FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << c;
        }
        // Greek and Cyrillic come from Departure Mono, at its monospaced advance.
        if (title.starts_with("Ελ")) {
            EXPECT_EQ(body.FindGlyphNoFallback(0x043A)->AdvanceX,
                      body.FindGlyphNoFallback('A')->AdvanceX);
        }
        EXPECT_FALSE(driver.app.refresh_fonts(driver.screen.io()));  // nothing new any more
    }
}

TEST(FallbackGlyphs, WhatNoFontHasIsABoxAndTheAtlasOnlyTakesWhatIsShown) {
    test::AppDriver driver;
    driver.open_the_row();
    ImFont& body = *driver.screen.fonts().font(ui::Face::Body, 16);
    const ImFontGlyph* box = body.FindGlyphNoFallback(IM_UNICODE_CODEPOINT_INVALID);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(body.FallbackChar, IM_UNICODE_CODEPOINT_INVALID);
    // An emoji beyond the 16-bit range and a broken byte both come out as that box.
    driver.app.url = "https://youtu.be/\xF0\x9F\x8E\xB5 caf\xE9";
    driver.frame();
    EXPECT_FALSE(driver.app.refresh_fonts(driver.screen.io()));
    const int glyphs_before = body.Glyphs.Size;
    driver.app.url = "https://youtu.be/音";
    driver.frame();
    ASSERT_TRUE(driver.app.refresh_fonts(driver.screen.io()));
    const ImFont& grown = *driver.screen.fonts().font(ui::Face::Body, 16);
    EXPECT_EQ(grown.Glyphs.Size, glyphs_before + 1);
    EXPECT_NE(grown.FindGlyphNoFallback(0x97F3), nullptr);
}

// Fonts by coverage: each character from the first font of the list that has it, a missing file
// skipped, a font that serves nothing left out, and the characters looked up before kept where
// they went. Debian's Unifont files: the CSUR one holds only private-use
// characters (Tengwar from U+E000), the main one the whole Basic Multilingual Plane but those.
TEST(FallbackGlyphs, EachCharacterComesFromTheFirstFontThatHasIt) {
    const std::filesystem::path unifont = "/usr/share/fonts/opentype/unifont";
    FallbackGlyphs glyphs;
    glyphs.font_files = {"/nonexistent/font.ttf", unifont / "unifont_upper.otf",
                         unifont / "unifont_csur.otf", unifont / "unifont.otf"};
    // Hangul and Tengwar.
    const std::vector<ImWchar> first = {0xD55C, 0xD55C, 0xE000, 0xE000, 0};
    const std::span<const FallbackFont> fonts = glyphs.fonts_for(first);
    ASSERT_EQ(fonts.size(), 2u);
    const auto ranges = [](const FallbackFont& font) {
        std::vector<ImWchar> all;
        for (const ImWchar* at = font.ranges; *at != 0; ++at)
            all.push_back(*at);
        return all;
    };
    EXPECT_EQ(ranges(fonts[0]), (std::vector<ImWchar>{0xE000, 0xE000}));  // CSUR's
    EXPECT_EQ(ranges(fonts[1]), (std::vector<ImWchar>{0xD55C, 0xD55C}));  // the main one's
    EXPECT_GT(fonts[1].data.size(), fonts[0].data.size());

    // Hangul next to it joins the main font's range; the earlier characters stay.
    const std::vector<ImWchar> more = {0xD55C, 0xD55D, 0xE000, 0xE000, 0};
    const std::span<const FallbackFont> grown = glyphs.fonts_for(more);
    ASSERT_EQ(grown.size(), 2u);
    EXPECT_EQ(ranges(grown[0]), (std::vector<ImWchar>{0xE000, 0xE000}));
    EXPECT_EQ(ranges(grown[1]), (std::vector<ImWchar>{0xD55C, 0xD55D}));

    // Characters that no font of the list has: no font at all, and the one read is let go.
    FallbackGlyphs none;
    none.font_files = {"/nonexistent/font.ttf", unifont / "unifont_upper.otf"};
    EXPECT_TRUE(none.fonts_for(first).empty());
}

}  // namespace
}  // namespace zv::app
