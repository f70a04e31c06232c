/*
 * Checks how the desktop's reading preferences reach the screen's colours and text size.
 * reading_look turns the system's contrast colours and text scale into an optional colour pair and
 * a scale. recoloured maps one palette colour onto such a pair, and recolour does so for the
 * vertices of a finished frame, so drawing can keep to the normal palette.
 */
#include "app/reading_look.h"

#include <gtest/gtest.h>

#include <optional>

#include "ui/palette.h"

namespace zv::app {
namespace {

using platform::ContrastColours;
using platform::ReadingPreferences;

TEST(ReadingLook, TakesTheSystemsContrastColoursUnlessTheyCannotBeRead) {
    struct Case {
        const char* what;
        // Text first, then background, each as 0xRRGGBB: 0xFFFF00 has to come out as red 255,
        // green 255, blue 0, where swapped bytes would give cyan.
        std::optional<ContrastColours> system;
        // Empty only with the mode off. A pair too close to read still gives colours; on a light
        // background these are ScreenColours{}, which leave the palette as it is.
        std::optional<ScreenColours> look;
    };
    const Case cases[] = {
        {"mode off", std::nullopt, std::nullopt},
        {"black on white", ContrastColours{0x000000, 0xFFFFFF},
         ScreenColours{IM_COL32(0, 0, 0, 255), IM_COL32(255, 255, 255, 255)}},
        // Windows' "High Contrast #1" and "Aquatic" themes.
        {"yellow on black", ContrastColours{0xFFFF00, 0x000000},
         ScreenColours{IM_COL32(255, 255, 0, 255), IM_COL32(0, 0, 0, 255)}},
        {"white on dark blue", ContrastColours{0xFFFFFF, 0x202020},
         ScreenColours{IM_COL32(255, 255, 255, 255), IM_COL32(32, 32, 32, 255)}},
        // Too close to read: the screen's own palette, inverted on a dark theme.
        {"grey on black", ContrastColours{0x404040, 0x000000},
         ScreenColours{IM_COL32(255, 255, 255, 255), IM_COL32(0, 0, 0, 255)}},
        {"grey on white", ContrastColours{0xC0C0C0, 0xFFFFFF}, ScreenColours{}},
    };
    for (const Case& c : cases) {
        ReadingPreferences asked;
        asked.high_contrast = c.system;
        EXPECT_EQ(reading_look(asked).colours, c.look) << c.what;
    }
}

TEST(ReadingLook, KeepsTheTextAtLeastAtItsNormalSize) {
    // 0.8 is raised to 1.0, while 2.25 passes through uncapped.
    for (const auto& [asked, kept] : {std::pair{1.0f, 1.0f}, {1.25f, 1.25f}, {2.25f, 2.25f},
                                     {0.8f, 1.0f}}) {
        ReadingPreferences preferences;
        preferences.text_scale = asked;
        EXPECT_FLOAT_EQ(reading_look(preferences).text_scale, kept) << asked;
    }
}

TEST(ReadingLook, EachGreyOfThePaletteKeepsItsPlaceBetweenTheTwoColours) {
    const ScreenColours yellow_on_black{IM_COL32(255, 255, 0, 255), IM_COL32(0, 0, 0, 255)};
    struct Case {
        ImU32 drawn;
        ImU32 shown;
    };
    // Black maps to the text colour and white to the background, with greys in proportion: Pale
    // leaves 23 of 255, so it lies 232 towards paper. The last row is fully transparent yet still
    // takes the text's yellow, as opacity is carried over apart from the colour.
    const Case cases[] = {
        {ui::Ink, IM_COL32(255, 255, 0, 255)},
        {ui::Paper, IM_COL32(0, 0, 0, 255)},
        // 150 of 255 towards paper: 105 of yellow left.
        {ui::Muted, IM_COL32(105, 105, 0, 255)},
        {ui::Pale, IM_COL32(23, 23, 0, 255)},
        // Fading ink keeps its opacity.
        {ui::faded_ink(0.5f), IM_COL32(255, 255, 0, 127)},
        {IM_COL32(0, 0, 0, 0), IM_COL32(255, 255, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recoloured(c.drawn, yellow_on_black), c.shown) << std::hex << c.drawn;
    // The screen's own colours change nothing.
    for (const ImU32 drawn : {ui::Ink, ui::Paper, ui::Muted, ui::Pale, ui::faded_ink(0.3f)})
        EXPECT_EQ(recoloured(drawn, ScreenColours{}), drawn) << std::hex << drawn;
}

TEST(ReadingLook, RecoloursEveryVertexOfAFrame) {
    // No shared data is needed, as the vertices are pushed by hand and no drawing call is made.
    ImDrawList first(nullptr);
    ImDrawList second(nullptr);
    for (const ImU32 colour : {ui::Ink, ui::Paper})
        first.VtxBuffer.push_back(ImDrawVert{{0, 0}, {0, 0}, colour});
    second.VtxBuffer.push_back(ImDrawVert{{0, 0}, {0, 0}, ui::Muted});
    ImDrawList* lists[] = {&first, &second};
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists;
    data.CmdListsCount = 2;
    recolour(data, ScreenColours{IM_COL32(255, 255, 255, 255), IM_COL32(0, 0, 0, 255)});
    EXPECT_EQ(first.VtxBuffer[0].col, IM_COL32(255, 255, 255, 255));
    EXPECT_EQ(first.VtxBuffer[1].col, IM_COL32(0, 0, 0, 255));
    EXPECT_EQ(second.VtxBuffer[0].col, IM_COL32(105, 105, 105, 255));
    data.CmdLists = nullptr;  // the lists are the test's own
}

}  // namespace
}  // namespace zv::app
