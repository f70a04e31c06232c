#include "app/fonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/embedded_fonts.h"
#include "support/headless_screen.h"
#include "ui/font_book.h"

namespace zv::app {
namespace {

using ui::Face;

std::vector<unsigned char> resource(const char* name) {
    std::ifstream file(std::filesystem::path(ZV_SOURCE_DIR) / "resources" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(EmbeddedFonts, AreTheResourceFilesByteForByte) {
    const std::vector<unsigned char> title = resource("Silkscreen-Bold.ttf");
    const std::vector<unsigned char> mono = resource("DepartureMono-Regular.otf");
    ASSERT_EQ(title.size(), 30384u);
    ASSERT_EQ(mono.size(), 84480u);
    EXPECT_TRUE(
        std::equal(title.begin(), title.end(), title_font_data().begin(), title_font_data().end()));
    EXPECT_TRUE(
        std::equal(mono.begin(), mono.end(), mono_font_data().begin(), mono_font_data().end()));
}

class FontsTest : public ::testing::Test {
  protected:
    test::HeadlessScreen screen_;
    ui::FontBook fonts_ = screen_.fonts();
};

TEST_F(FontsTest, EverySizeTheScreenUsesIsBakedOnItsOwn) {
    for (int size : ui::BODY_SIZES) {
        const ImFont* font = fonts_.font(Face::Body, size);
        ASSERT_NE(font, nullptr) << size;
        // Departure Mono's height is 700 of its 550 units per em.
        EXPECT_FLOAT_EQ(font->FontSize, size * 700.0f / 550.0f) << size;
    }
    for (int size = 16; size <= 96; size += 8) {
        const ImFont* font = fonts_.font(Face::Title, size);
        ASSERT_NE(font, nullptr) << size;
        EXPECT_FLOAT_EQ(font->FontSize, size * 1280.0f / 1000.0f) << size;  // Silkscreen's
    }
    EXPECT_EQ(fonts_.font(Face::Body, 15), nullptr);
    EXPECT_EQ(fonts_.font(Face::Title, 20), nullptr);
    // The toolkit's own font stays installed, and ordinary text defaults to Departure Mono.
    EXPECT_STREQ(ImGui::GetIO().Fonts->Fonts[0]->ConfigData->Name, "ProggyClean.ttf, 13px");
    EXPECT_EQ(ImGui::GetIO().FontDefault, fonts_.font(Face::Body, 16));
}

// The atlas keeps every font's data for building again; a copy per size would cost some 2 MiB
// for the embedded fonts and 5 MiB a size for the fallback font.
TEST(FontData, TheAtlasReadsEveryFontWhereItLies) {
    ImGuiContext* context = ImGui::CreateContext();
    const std::vector<unsigned char> fallback = resource("DepartureMono-Regular.otf");
    const ImWchar ranges[] = {0x4E00, 0x4E00, 0};
    install_fonts(ImGui::GetIO(), {fallback, ranges});
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // The toolkit's own font, unpacked into memory the atlas owns, is the one it keeps.
    ASSERT_TRUE(atlas.ConfigData[0].FontDataOwnedByAtlas);
    const void* default_font = atlas.ConfigData[0].FontData;
    int fallback_sizes = 0;
    for (int i = 1; i < atlas.ConfigData.Size; ++i) {
        const ImFontConfig& config = atlas.ConfigData[i];
        EXPECT_FALSE(config.FontDataOwnedByAtlas) << config.Name;
        const void* data = config.FontData;
        EXPECT_TRUE(data == title_font_data().data() || data == mono_font_data().data() ||
                    data == fallback.data() || data == default_font)
            << config.Name;
        fallback_sizes += data == fallback.data() ? 1 : 0;
    }
    EXPECT_EQ(fallback_sizes, static_cast<int>(ui::BODY_SIZES.size()));
    ImGui::DestroyContext(context);
}

TEST_F(FontsTest, TheFirstFontOfAFamilyThatHasACharacterWins) {
    // Body at 16: Departure Mono's own glyphs (advance 350 units, 16/550 pixels each), its
    // arrow, and from the toolkit's font only what Departure Mono lacks (U+0085).
    const ImFont& body = *fonts_.font(Face::Body, 16);
    ASSERT_NE(body.FindGlyphNoFallback('A'), nullptr);
    EXPECT_EQ(body.FindGlyphNoFallback('A')->AdvanceX, std::round(350.0f * 16.0f / 550.0f));
    EXPECT_NE(body.FindGlyphNoFallback(0x2192), nullptr);
    EXPECT_NE(body.FindGlyphNoFallback(0x2026), nullptr);
    EXPECT_NE(body.FindGlyphNoFallback(0x0085), nullptr);
    EXPECT_GT(body.Glyphs.Size, 1000);  // the OpenType (CFF) font loaded whole
    // Title at 16: Silkscreen's Z (750 units of 1000 per em), not Departure Mono's.
    const ImFont& title = *fonts_.font(Face::Title, 16);
    ASSERT_NE(title.FindGlyphNoFallback('Z'), nullptr);
    EXPECT_EQ(title.FindGlyphNoFallback('Z')->AdvanceX, 12.0f);
}

TEST_F(FontsTest, TitleGlyphsAreCrispAtEverySize) {
    // On whole pixels of the em grid, with one sample per pixel, Silkscreen's squares cover
    // pixels wholly or not at all. (O, A and R are left out: their counters sit 5 units off
    // the font's own 125-unit grid.)
    for (int size = 16; size <= 96; size += 8) {
        screen_.begin_frame(size);
        ImDrawList* list = ImGui::GetForegroundDrawList();
        ImFont* font = fonts_.font(Face::Title, size);
        list->AddText(font, font->FontSize, ImVec2(10, 10), IM_COL32_BLACK, "ZEV");
        const std::vector<test::Quad> quads = screen_.end_frame();
        ASSERT_EQ(quads.size(), 3u);
        for (const test::Quad& quad : quads) {
            for (int value : screen_.coverage(quad)) {
                ASSERT_TRUE(value <= 2 || value >= 253) << "size " << size << ": " << value;
            }
        }
    }
}

}  // namespace
}  // namespace zv::app
