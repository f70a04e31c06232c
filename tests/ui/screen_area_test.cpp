/*
 * Checks how the screen's layers stack and where the two texts of the bottom line land. Both tests
 * draw through a ScreenArea on a headless screen, let the area end, and then read the frame's
 * quads. The first relies on the order of the quads and their draw lists, the second on glyph
 * positions and measured text sizes.
 */
#include "ui/screen_area.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/path_text.h"
#include "support/headless_screen.h"
#include "ui/folder_line.h"
#include "ui/palette.h"

namespace zv::ui {
namespace {

using test::HeadlessScreen;
using test::Quad;

TEST(ScreenArea, TheMenuAndFxLayersLieAboveTheContentInEveryFrame) {
    HeadlessScreen screen;
    const FontBook fonts = screen.fonts();
    // Several frames are drawn because the stacking must hold in the first frame as well as in
    // later ones.
    for (double t : {0.1, 0.2, 0.3}) {
        screen.begin_frame(t);
        {
            // Drawn in the opposite order on purpose: the layers decide, not the call order.
            const ScreenArea area(fonts);
            EXPECT_EQ(area.screen(), (Rect{0, 0, 980, 620}));
            fill_rect(area.fx(), {10, 10, 20, 20}, Ink);
            fill_rect(area.menu(), {10, 10, 20, 20}, Pale);
            fill_rect(area.main(), {10, 10, 20, 20}, Muted);
        }
        const std::vector<Quad> quads = screen.end_frame();
        ASSERT_EQ(quads.size(), 3u);
        EXPECT_EQ(quads[0].colour, Muted);
        EXPECT_EQ(quads[1].colour, Pale);
        EXPECT_EQ(quads[2].colour, Ink);
        // Each layer must have a draw list of its own, in rising order.
        EXPECT_LT(quads[0].list, quads[1].list);
        EXPECT_LT(quads[1].list, quads[2].list);
    }
}

TEST(BottomLine, FolderOnTheLeftFooterOnTheRightBothOnTheBottomLine) {
    HeadlessScreen screen({1000, 700});
    const FontBook fonts = screen.fonts();
    ScreenLayout layout;
    // The layout is filled in by hand with only the fields needed here, and its size matches the
    // headless screen's.
    layout.screen = {0, 0, 1000, 700};
    layout.bottom_y = 670;
    const std::filesystem::path folder = platform::path_from_text("/home/léa/Téléchargements");
    screen.begin_frame(1.0);
    Rect label;
    {
        const ScreenArea area(fonts);
        label = draw_folder_label(area.main(), layout, folder);
        draw_footer(area.main(), layout);
    }
    const std::vector<Quad> quads = screen.end_frame();
    EXPECT_EQ(folder_label(folder), "DOSSIER  /home/léa/Téléchargements");
    const ImVec2 size = measure_text(fonts, folder_label(folder), Face::Body, 13);
    // The label starts 32 pixels from the left and is centred vertically on bottom_y.
    EXPECT_EQ(label, (Rect{32, 670 - size.y / 2, 32 + size.x, 670 + size.y / 2}));
    const ImVec2 footer = measure_text(fonts, FOOTER_TEXT, Face::Body, 13);
    // The maximum runs over both texts, and the footer decides it because it lies further right.
    float rightmost = 0.0f;
    for (const Quad& q : HeadlessScreen::glyphs_in(quads, *fonts.font(Face::Body, 13))) {
        EXPECT_EQ(q.colour, Muted);
        rightmost = std::max(rightmost, q.rect.right);
    }
    EXPECT_LE(rightmost, 1000.0f - 32.0f);
    EXPECT_GE(rightmost, 1000.0f - 32.0f - footer.x / 10.0f);  // the footer's last letter
}

}  // namespace
}  // namespace zv::ui
