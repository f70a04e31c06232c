/*
 * Checks the pure geometry and timing of the screen: title letters, row boxes, typewriter, cursor,
 * opening row and shake. The fixture supplies real font measurements, and layout() turns a size, a
 * time and a flash moment into a ScreenLayout. Nothing is drawn; time is passed in as a number, so
 * each animation can be examined at an exact moment. Most expected values are written as their
 * formula, to show which part changed when one fails.
 */
#include "ui/screen_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/headless_screen.h"
#include "ui/header.h"

namespace zv::ui {
namespace {

class ScreenLayoutTest : public ::testing::Test {
  protected:
    // The three members depend on each other in this order: the fonts come from the screen, and
    // the measure is built from the fonts.
    test::HeadlessScreen screen_;
    FontBook fonts_ = screen_.fonts();
    TitleMeasure measure_{fonts_};

    // By default the title is fully typed and the row fully open at 3 seconds, and the flash lies
    // 13 seconds back, so no shake disturbs the places.
    ScreenLayout layout(float width, float height, double t = 3.0, double flash_at = -10.0) {
        return compute_layout({0.0f, 0.0f, width, height}, t, flash_at, measure_);
    }
};

TEST_F(ScreenLayoutTest, TitleLettersAreMeasuredFromTheirOutlines) {
    // Silkscreen draws on a grid of eighths of the em: Z and E are 4 cells wide, O, A and R 5,
    // V 6, so at size 100 the sixteen letters measure 987.5 pixels together.
    EXPECT_NEAR(title_sum100(measure_), 987.5, 1e-3);
    // At size 16 a cell is 2 pixels: Z is 4 cells wide and its outline starts one cell in.
    const LetterBox z = measure_.letter('Z', 16.0);
    EXPECT_TRUE(z.found);
    EXPECT_NEAR(z.width, 8.0, 1e-4);
    EXPECT_NEAR(z.left_offset, 2.0, 1e-4);
}

TEST_F(ScreenLayoutTest, LettersMissingFromSilkscreenAreMeasuredInDepartureMono) {
    // Silkscreen has no arrows; Departure Mono has.
    const LetterBox arrow = measure_.letter(0x2192, 110.0);
    ASSERT_TRUE(arrow.found);
    EXPECT_GT(arrow.width, 0.0);
    const LetterBox none = measure_.letter(0x4E00, 100.0);  // neither font has CJK
    EXPECT_FALSE(none.found);
}

TEST_F(ScreenLayoutTest, TitleSizeStepsByEightBetweenSixteenAndNinetySix) {
    struct Case {
        float width;
        int size;
    };
    // The first and last cases pin the limits: 200 pixels still give 16, and 4000 give no more
    // than 1400 do.
    for (const Case c : {Case{200, 16}, Case{500, 32}, Case{760, 48}, Case{980, 64}, Case{1400, 96},
                         Case{4000, 96}}) {
        EXPECT_EQ(layout(c.width, 620).title_size, c.size) << "width " << c.width;
    }
}

TEST_F(ScreenLayoutTest, LettersAreCentredWithOneEighthGaps) {
    const ScreenLayout l = layout(980, 620);
    ASSERT_EQ(l.title_size, 64);
    EXPECT_EQ(l.letter_spacing, 8.0f);
    // At 64: Z, E 32 wide; O, A, R 40; V 48. Total 632, gaps 15 × 8.
    EXPECT_EQ(l.title_total, 632.0f);
    // 490 - 376 = 114. Only 15 gaps count for centring, as none follows the last letter.
    EXPECT_EQ(l.letter_x[0], std::round(490.0f - (632.0f + 120.0f) / 2.0f));
    const float widths[] = {32, 40, 48, 32, 32, 40, 48, 40, 40, 40, 40, 40, 48, 32, 40, 40};
    // letter_x has one entry more than there are letters: index 16 is the place after the last
    // letter and its gap, where the cursor stands once typing is done.
    for (int k = 0; k < TITLE_LETTERS; ++k) {
        EXPECT_EQ(l.letter_x[k + 1] - l.letter_x[k], widths[k] + 8.0f) << "letter " << k;
        EXPECT_NEAR(l.letter_offset[k], 8.0f, 1e-4) << "letter " << k;
    }
    // Here 16 gaps of 8 count, the one after the last letter included: 114 + 632 + 128 = 874.
    EXPECT_EQ(l.letter_x[16], l.letter_x[0] + 632.0f + 128.0f);
}

TEST_F(ScreenLayoutTest, VerticalPlacesFollowTheHeight) {
    const ScreenLayout l = layout(980, 620);
    // The title stands at three tenths of the height: 186 of 620, and 270 of 900 below. The bottom
    // line keeps 30 pixels from the lower edge in both.
    EXPECT_EQ(l.title_y, 186.0f);
    EXPECT_FLOAT_EQ(l.subtitle_y, 186.0f + 0.62f * 64.0f + 18.0f);
    EXPECT_EQ(l.row_top, std::round(l.subtitle_y + 56.0f));
    EXPECT_EQ(l.row_bottom, l.row_top + 52.0f);
    EXPECT_EQ(l.bottom_y, 590.0f);
    const ScreenLayout tall = layout(980, 900);
    EXPECT_EQ(tall.title_y, 270.0f);
    EXPECT_EQ(tall.bottom_y, 870.0f);
}

TEST_F(ScreenLayoutTest, RowWidthAndItsBoxes) {
    const ScreenLayout narrow = layout(760, 500);
    // The row leaves 60 pixels on each side until it reaches its limit of 780, which a 900 pixel
    // screen just meets.
    EXPECT_EQ(narrow.row_width, 640.0f);
    EXPECT_EQ(narrow.row_left, 60.0f);
    EXPECT_EQ(narrow.row_right, 700.0f);
    // 640 less the buttons' 113 and 190 is 337, plus the one column shared with the format button.
    EXPECT_EQ(narrow.link_box.width(), 338.0f);
    EXPECT_EQ(narrow.format_button, (Rect{397, narrow.row_top, 510, narrow.row_bottom}));
    EXPECT_EQ(narrow.download_button, (Rect{510, narrow.row_top, 700, narrow.row_bottom}));
    EXPECT_EQ(narrow.format_button.left, narrow.link_box.right - 1.0f);  // shared border column
    EXPECT_EQ(layout(900, 620).row_width, 780.0f);
    const ScreenLayout wide = layout(1000, 620);
    EXPECT_EQ(wide.row_width, 780.0f);
    EXPECT_EQ(wide.row_left, 110.0f);
    EXPECT_EQ(wide.row_mid, 500.0f);
}

TEST_F(ScreenLayoutTest, TypewriterShowsOneLetterEvery45Milliseconds) {
    struct Case {
        double t;
        int shown;
    };
    // Letter n appears at 0.30 + (n - 1) × 0.045 seconds, so the sixteenth comes at 0.975.
    for (const Case c : {Case{0.0, 0}, Case{0.2, 0}, Case{0.29, 0}, Case{0.30, 1}, Case{0.50, 5},
                         Case{0.96, 15}, Case{0.975, 16}, Case{5.0, 16}}) {
        EXPECT_EQ(shown_letters(c.t), c.shown) << "t " << c.t;
    }
}

TEST_F(ScreenLayoutTest, CursorStandsDuringTypingBlinksAfterAndThenGoes) {
    const ScreenLayout l = layout(980, 620);
    EXPECT_FALSE(title_cursor(l, 0.05));
    // No letter is shown yet at 0.2, so the cursor waits at the first letter's place.
    const auto early = title_cursor(l, 0.2);
    ASSERT_TRUE(early);
    EXPECT_EQ(early->left, l.letter_x[0]);
    // 0.62 times the gap plus the average letter width, 8 + 39.5, is 29.45, rounded to 29.
    EXPECT_EQ(early->width(), std::round(0.62f * (8.0f + 632.0f / 16.0f)));
    EXPECT_EQ(early->top, std::round(186.0f - 0.32f * 64.0f));
    EXPECT_EQ(early->height(), std::round(0.64f * 64.0f));
    const auto after = title_cursor(l, 1.0);  // floor(6 t) = 6: on
    ASSERT_TRUE(after);
    EXPECT_EQ(after->left, l.letter_x[16]);
    EXPECT_FALSE(title_cursor(l, 1.2));  // floor(6 t) = 7: off
    EXPECT_TRUE(title_cursor(l, 1.35));  // 8: on
    EXPECT_FALSE(title_cursor(l, 1.87));
    EXPECT_FALSE(title_cursor(l, 2.5));
}

TEST_F(ScreenLayoutTest, RowOpensFromTheCentreInTenSteps) {
    EXPECT_EQ(reveal_at(1.0), 0.0f);
    EXPECT_EQ(reveal_at(1.12), 0.0f);
    EXPECT_FLOAT_EQ(reveal_at(1.2), 0.2f);
    EXPECT_FLOAT_EQ(reveal_at(1.41), 0.9f);
    EXPECT_EQ(reveal_at(1.43), 1.0f);

    const ScreenLayout opening = layout(1000, 620, 1.2);
    EXPECT_FALSE(opening.revealed);
    const Rect clip = reveal_clip(opening);
    // The 12 pixel side margin grows with the opening: 78 + 2.4 = 80.4 pixels on each side of the
    // middle.
    const float half = 0.2f * 780.0f / 2.0f + 12.0f * 0.2f;
    EXPECT_FLOAT_EQ(clip.left, 500.0f - half);
    EXPECT_FLOAT_EQ(clip.right, 500.0f + half);
    EXPECT_EQ(clip.top, opening.row_top - 20.0f);
    EXPECT_EQ(clip.bottom, opening.row_bottom + 20.0f);

    const ScreenLayout open = layout(1000, 620, 1.5);
    EXPECT_TRUE(open.revealed);
    // Fully open, the clip reaches 390 + 12 pixels to each side of 500.
    EXPECT_EQ(reveal_clip(open), (Rect{98, open.row_top - 20, 902, open.row_bottom + 20}));
    EXPECT_TRUE(reveal_clip(layout(1000, 620, 1.0)).empty());
}

TEST_F(ScreenLayoutTest, ShakeTakesEvenOffsetsThatDecayToZero) {
    const double flash = 5.0;
    bool moved = false;
    for (int step = 0; step < 120; ++step) {
        // Steps of 5 milliseconds run to 0.595 seconds, well past the shake's end at 0.42.
        const double t = flash + step * 0.005;
        const double e = t - flash;
        if (std::fabs(e - 0.42) < 1e-9)
            continue;  // the end moment itself rounds either way
        const float offset = shake_offset(t, flash);
        EXPECT_EQ(std::fmod(offset, 2.0f), 0.0f) << "e " << e;
        moved |= offset != 0.0f;
        EXPECT_EQ(shake_running(t, flash), e < 0.42) << "e " << e;
        if (e < 0.42) {
            // The amplitude falls in a straight line from 10, and rounding to an even number can
            // add at most 1.
            EXPECT_LE(std::fabs(offset), 10.0 * (1.0 - e / 0.42) + 1.0) << "e " << e;
        } else {
            EXPECT_EQ(offset, 0.0f) << "e " << e;
        }
    }
    // Without this, an offset that stayed zero would pass the loop.
    EXPECT_TRUE(moved);
    // About 2 × round(4.52) = 10 pixels.
    EXPECT_EQ(shake_offset(flash + 0.04, flash),
              2.0f * std::round((1 - 0.04 / 0.42) * 5 * std::sin(1.6)));
    // The row, not the title, moves with it.
    const ScreenLayout still = layout(1000, 620, 5.04, -10.0);
    // Same moment and size as the still layout, so the flash alone makes the difference.
    const ScreenLayout shaken = layout(1000, 620, 5.04, flash);
    EXPECT_EQ(shaken.row_left - still.row_left, shaken.shake);
    EXPECT_EQ(shaken.link_box.left - still.link_box.left, shaken.shake);
    EXPECT_EQ(shaken.letter_x, still.letter_x);
    EXPECT_EQ(layout(1000, 620, 0.0, -10.0).shake, 0.0f);  // no shake at start-up
}

}  // namespace
}  // namespace zv::ui
