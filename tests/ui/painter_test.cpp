/*
 * Checks the drawing primitives by rendering real frames on a headless screen and comparing the
 * quads that come out. Each test hands a lambda to the fixture's draw(), which opens a frame, lets
 * the lambda paint on the content layer, closes the frame and returns the quads in drawing order.
 * The tests then compare rectangles, colours and clips with values worked out by hand, so a change
 * in geometry, order or rounding shows up as a different quad.
 */
#include "ui/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/headless_screen.h"
#include "ui/format_button.h"
#include "ui/palette.h"
#include "ui/screen_area.h"

namespace zv::ui {
namespace {

using test::Quad;

class PainterTest : public ::testing::Test {
  protected:
    // Must stay declared before fonts_, whose initialiser calls it: members are initialised in
    // declaration order.
    test::HeadlessScreen screen_;
    FontBook fonts_ = screen_.fonts();

    // Everything one drawing call adds to the content area, without the area's own background.
    std::vector<Quad> draw(const std::function<void(const Painter&)>& paint) {
        // The time grows by one for each call, so a test may draw several frames and each is later
        // than the one before.
        screen_.begin_frame(++frame_time_);
        {
            // The inner block ends the area before end_frame() collects the quads.
            const ScreenArea area(fonts_);
            paint(area.main());
        }
        std::vector<Quad> quads = screen_.end_frame();
        // The background is recognised by its rectangle alone, the whole 980 × 620 screen. A test
        // that painted exactly that rectangle would lose its own quad here too.
        std::erase_if(quads, [](const Quad& q) { return q.rect == Rect{0, 0, 980, 620}; });
        return quads;
    }

    double frame_time_ = 0.0;
};

std::vector<Rect> rects(const std::vector<Quad>& quads) {
    std::vector<Rect> out;
    for (const Quad& q : quads)
        out.push_back(q.rect);
    return out;
}

TEST_F(PainterTest, DitherFillsEveryOtherSquareFromTheCorner) {
    // Squares are 2 pixels wide and only whole ones are drawn: 1.5 pixels of width, or 1 of height
    // in the next case, hold none.
    EXPECT_TRUE(draw([](const Painter& p) { dither(p, {10, 10, 11.5f, 30}); }).empty());
    EXPECT_TRUE(draw([](const Painter& p) { dither(p, {10, 10, 30, 11}); }).empty());
    // 5 × 5 pixels hold 2 × 2 whole squares, of which the two on the diagonal are drawn.
    EXPECT_EQ(rects(draw([](const Painter& p) {
                  dither(p, {10, 20, 15, 25});
              })),
              (std::vector<Rect>{{10, 20, 12, 22}, {12, 22, 14, 24}}));
    // 3 × 2 squares: the first and third of the upper row, then the middle one below. The
    // comparison also fixes the order, row by row from the left.
    EXPECT_EQ(rects(draw([](const Painter& p) {
                  dither(p, {10, 20, 16, 24});
              })),
              (std::vector<Rect>{{10, 20, 12, 22}, {14, 20, 16, 22}, {12, 22, 14, 24}}));
    for (const Quad& q : draw([](const Painter& p) { dither(p, {0, 0, 9, 9}); })) {
        EXPECT_EQ(q.colour, Ink);
        EXPECT_LE(q.rect.right, 8.0f);  // the odd pixel column and row stay blank
        EXPECT_LE(q.rect.bottom, 8.0f);
    }
}

// Under a cover it leaves out exactly the squares the cover hides whole.
TEST_F(PainterTest, DitherUnderACoverDrawsOnlyWhatStaysVisible) {
    const Rect shadow{100, 50, 130, 70};
    const Rect cover = shadow.moved(-4, -4);
    const std::vector<Rect> all = rects(draw([&](const Painter& p) { dither(p, shadow); }));
    std::vector<Rect> visible;
    for (const Rect& r : all) {
        const bool hidden = r.left >= cover.left && r.right <= cover.right &&
                            r.top >= cover.top && r.bottom <= cover.bottom;
        if (!hidden)
            visible.push_back(r);
    }
    // 30 × 20 pixels make 15 × 10 squares, and half of the 150 are drawn.
    ASSERT_EQ(all.size(), 75u);
    // Two columns of 10 and two rows of 15 share a 2 × 2 corner, which leaves 46 squares and 23
    // drawn ones.
    EXPECT_EQ(visible.size(), (2 * 10 + 2 * 15 - 4) / 2);  // the 4-pixel strips, right and bottom
    EXPECT_EQ(rects(draw([&](const Painter& p) { dither_under(p, shadow, cover); })), visible);
}

TEST_F(PainterTest, InsetFrameLiesInsideTheRectangle) {
    for (float width : {1.0f, 2.0f}) {
        const std::vector<Quad> quads = draw([&](const Painter& p) {
            inset_frame(p, {100, 50, 200, 90}, width);
        });
        // Summing the areas finds overlaps that the bounds checks cannot see: a corner drawn by
        // two sides would count twice. For width 1 the sum must be 4000 - 98 × 38 = 276, for width
        // 2 it is 544.
        float covered = 0.0f;
        for (const Quad& q : quads) {
            EXPECT_EQ(q.colour, Ink);
            EXPECT_GE(q.rect.left, 100.0f);
            EXPECT_GE(q.rect.top, 50.0f);
            EXPECT_LE(q.rect.right, 200.0f);
            EXPECT_LE(q.rect.bottom, 90.0f);
            covered += q.rect.width() * q.rect.height();
        }
        // The outline's pixels, each once: the rectangle less its inside.
        EXPECT_EQ(covered, 100.0f * 40.0f - (100.0f - 2 * width) * (40.0f - 2 * width));
    }
}

TEST_F(PainterTest, PixelGlyphDrawsTwoPixelCells) {
    const std::vector<Quad> quads = draw([](const Painter& p) {
        pixel_glyph(
            p, CHEVRON_ROWS, [](int r, int c) { return ImVec2(100.0f + 2 * c, 40.0f + 2 * r); },
            Muted);
    });
    ASSERT_EQ(quads.size(), 4u + 4u + 3u + 1u);
    EXPECT_EQ(quads.front().rect, (Rect{100, 40, 102, 42}));
    // The last cell is row 3, column 3: 100 + 2 × 3 across and 40 + 2 × 3 down.
    EXPECT_EQ(quads.back().rect, (Rect{106, 46, 108, 48}));
    for (const Quad& q : quads)
        EXPECT_EQ(q.colour, Muted);
}

TEST_F(PainterTest, TextIsAnchoredByItsMeasuredBox) {
    const ImVec2 size = measure_text(fonts_, "MP4", Face::Body, 16);
    EXPECT_GT(size.x, 0.0f);
    EXPECT_FLOAT_EQ(size.y, fonts_.font(Face::Body, 16)->FontSize);
    // Departure Mono is monospaced: three letters take three advances.
    EXPECT_FLOAT_EQ(size.x, 3.0f * measure_text(fonts_, "M", Face::Body, 16).x);

    struct Case {
        Anchor anchor;
        ImVec2 top_left;
    };
    const ImVec2 point(400.0f, 300.0f);
    for (const Case c :
         {Case{Anchor::TopLeft, point}, Case{Anchor::LeftCentre, {400.0f, 300.0f - size.y / 2}},
          Case{Anchor::Centre, {400.0f - size.x / 2, 300.0f - size.y / 2}},
          Case{Anchor::RightCentre, {400.0f - size.x, 300.0f - size.y / 2}}}) {
        const std::vector<Quad> quads = draw(
            [&](const Painter& p) { draw_text(p, point, c.anchor, "MP4", Face::Body, 16, Ink); });
        // M is the first letter, so its quad shows where the text's left edge and top landed.
        const std::vector<Quad> m =
            test::HeadlessScreen::glyphs_of(quads, *fonts_.font(Face::Body, 16), 'M');
        ASSERT_EQ(m.size(), 1u);
        // X0 and Y0 are the glyph's own offsets from the text corner, so they are added to the
        // expected corner before comparing.
        const ImFontGlyph* glyph = fonts_.font(Face::Body, 16)->FindGlyph('M');
        // The toolkit puts text on whole pixels, rounding its corner down.
        EXPECT_EQ(m[0].rect.left, std::floor(c.top_left.x) + glyph->X0);
        EXPECT_EQ(m[0].rect.top, std::floor(c.top_left.y) + glyph->Y0);
    }
}

TEST_F(PainterTest, FadedOutTextDrawsNothing) {
    EXPECT_TRUE(
        draw([](const Painter& p) {
            draw_text(p, {10, 10}, Anchor::TopLeft, "ANNULÉ", Face::Body, 14, faded_ink(0.0f));
        }).empty());
    const std::vector<Quad> half = draw([](const Painter& p) {
        draw_text(p, {10, 10}, Anchor::TopLeft, "ANNULÉ", Face::Body, 14, faded_ink(0.5f));
    });
    // One quad for each character, although É takes two bytes.
    ASSERT_EQ(half.size(), 6u);
    // Half of 255 is 127.5, and the alpha is cut down to 127, not rounded up.
    EXPECT_EQ(half[0].colour, IM_COL32(0, 0, 0, 127));
}

TEST_F(PainterTest, APainterCutsToItsClip) {
    const std::vector<Quad> quads = draw([](const Painter& p) {
        fill_rect(p.clipped({0, 0, 50, 50}), {20, 20, 80, 80}, Ink);
        // A second clip narrows the first and does not replace it: x runs from 30 to 50, where
        // both overlap.
        fill_rect(p.clipped({0, 0, 50, 50}).clipped({30, 0, 600, 600}), {20, 20, 80, 80}, Pale);
        fill_rect(p.clipped({60, 60, 60, 90}), {20, 20, 80, 80}, Muted);  // empty clip
    });
    // The fill under the zero-width clip leaves no quad at all.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].clip, (Rect{0, 0, 50, 50}));
    EXPECT_EQ(quads[1].clip, (Rect{30, 0, 50, 50}));
}

}  // namespace
}  // namespace zv::ui
