#include "app/fonts.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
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
    const FallbackFont fonts[] = {{fallback, ranges}};
    install_fonts(ImGui::GetIO(), fonts);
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
    // Title at 16: Silkscreen's Z (750 units of 1000 per em), not Departure Mono's.
    const ImFont& title = *fonts_.font(Face::Title, 16);
    ASSERT_NE(title.FindGlyphNoFallback('Z'), nullptr);
    EXPECT_EQ(title.FindGlyphNoFallback('Z')->AdvanceX, 12.0f);
}

// The characters of the string literals in `source`: UTF-8 as written and "\\u" escapes of four
// hex digits. Comments and character literals are left out.
std::vector<unsigned int> literal_characters(const std::string& source) {
    std::vector<unsigned int> found;
    bool in_string = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (!in_string) {
            if (c == '/' && i + 1 < source.size() && source[i + 1] == '/')
                i = source.find('\n', i) == std::string::npos ? source.size()
                                                              : source.find('\n', i);
            else if (c == '\'' && i + 2 < source.size())
                i = source.find('\'', i + (source[i + 1] == '\\' ? 3 : 2));
            else if (c == '"')
                in_string = true;
            if (i == std::string::npos)
                break;
            continue;
        }
        if (c == '"') {
            in_string = false;
        } else if (c == '\\' && i + 5 < source.size() && source[i + 1] == 'u') {
            found.push_back(
                static_cast<unsigned int>(std::stoul(source.substr(i + 2, 4), nullptr, 16)));
            i += 5;
        } else if (c == '\\') {
            ++i;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            unsigned int character = 0;
            i += ImTextCharFromUtf8(&character, source.c_str() + i, nullptr) - 1;
            found.push_back(character);
        }
    }
    return found;
}

// The first atlas holds what the program's own texts need, so that none is ever drawn as a box:
// every character of the string literals of its sources, at every body size.
TEST_F(FontsTest, TheFirstAtlasHoldsEveryCharacterOfTheProgramsTexts) {
    std::set<unsigned int> characters;
    const std::filesystem::path sources = std::filesystem::path(ZV_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        for (unsigned int c : literal_characters(text))
            characters.insert(c);
    }
    ASSERT_TRUE(characters.contains(0x00C9)) << "no É found: the sources were not read";
    for (int size : ui::BODY_SIZES) {
        const ImFont& body = *fonts_.font(Face::Body, size);
        for (unsigned int c : characters) {
            if (c < 0x20 || c > 0xFFFF || c == IM_UNICODE_CODEPOINT_INVALID)
                continue;
            EXPECT_NE(body.FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << "U+" << std::hex << c << " at " << std::dec << size;
        }
    }
}

// Departure Mono's characters beyond the first screen's (here Cyrillic) join the body fonts when
// a text shows them; only what it lacks goes to the fallback font.
TEST_F(FontsTest, DepartureMonosOtherCharactersJoinTheAtlasWhenATextNeedsThem) {
    const int first_glyphs = fonts_.font(Face::Body, 16)->Glyphs.Size;
    EXPECT_EQ(fonts_.font(Face::Body, 16)->FindGlyphNoFallback(0x0416), nullptr);
    const ImWchar noted[] = {0x0416, 0x0416, 0x97F3, 0x97F3, 0};
    const AddedGlyphs added = split_added_glyphs(noted);
    EXPECT_EQ(added.fallback, (std::vector<ImWchar>{0x97F3, 0x97F3, 0}));
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    install_fonts(io, {}, added.body.data());
    const ImFont& grown = *ui::FontBook(*io.Fonts).font(Face::Body, 16);
    EXPECT_EQ(grown.Glyphs.Size, first_glyphs + 1);
    ASSERT_NE(grown.FindGlyphNoFallback(0x0416), nullptr);
    EXPECT_EQ(grown.FindGlyphNoFallback(0x0416)->AdvanceX, std::round(350.0f * 16.0f / 550.0f));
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
