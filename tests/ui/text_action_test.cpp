/*
 * Checks a clickable piece of text: its box, its two looks, and its response to the pointer. Each
 * call of the fixture's frame() sets the pointer and button, draws the action once and returns the
 * quads, leaving the click result and cursor shape in members. Hover and clicks build up over
 * successive frames on the same screen, so the order of the frame() calls within a test matters.
 */
#include "ui/text_action.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/headless_screen.h"
#include "ui/palette.h"
#include "ui/screen_area.h"

namespace zv::ui {
namespace {

using test::HeadlessScreen;
using test::Quad;

class TextActionTest : public ::testing::Test {
  protected:
    HeadlessScreen screen_;
    FontBook fonts_ = screen_.fonts();
    double t_ = 0.0;
    bool clicked_ = false;
    ImGuiMouseCursor cursor_ = ImGuiMouseCursor_Arrow;

    TextAction action(bool usable) {
        return {"chdir", ImVec2(300, 200), 4.0f, "[CHANGER]", 13, Ink, usable};
    }

    // One frame with the pointer at `pointer` (and the primary button as given).
    std::vector<Quad> frame(ImVec2 pointer, bool usable, bool button_down = false) {
        // The input is set before the frame begins, because ImGui evaluates it when a new frame
        // starts.
        screen_.set_pointer(pointer);
        screen_.io().MouseDown[0] = button_down;
        screen_.begin_frame(t_ += 0.05);
        {
            const ScreenArea area(fonts_);
            clicked_ = draw_text_action(area.main(), action(usable));
        }
        // Read before the next frame starts, when ImGui sets the shape back to the arrow.
        cursor_ = ImGui::GetMouseCursor();
        return screen_.end_frame();
    }
};

TEST_F(TextActionTest, TheBoxIsTheTextGrownByTheMargin) {
    const ImVec2 size = measure_text(fonts_, "[CHANGER]", Face::Body, 13);
    EXPECT_EQ(text_action_box(fonts_, action(true)),
              (Rect{296, 196, 300 + size.x + 4, 200 + size.y + 4}));
}

TEST_F(TextActionTest, HoveredItTurnsInkWithPaperTextAndAHand) {
    const Rect box = text_action_box(fonts_, action(true));
    // A first frame lets ImGui learn the window, as it finds the hovered window from those already
    // known when a frame starts.
    frame({10, 10}, true);
    std::vector<Quad> quads = frame({10, 10}, true);
    EXPECT_EQ(HeadlessScreen::count_fills(quads, box, Ink), 0);
    EXPECT_EQ(HeadlessScreen::glyphs_in(quads, *fonts_.font(Face::Body, 13)).front().colour, Ink);

    quads = frame({box.left + 1, box.top + 1}, true);
    EXPECT_EQ(HeadlessScreen::count_fills(quads, box, Ink), 1);
    const std::vector<Quad> text = HeadlessScreen::glyphs_in(quads, *fonts_.font(Face::Body, 13));
    // One quad for each of the nine characters of "[CHANGER]".
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text.front().colour, Paper);
    EXPECT_EQ(cursor_, ImGuiMouseCursor_Hand);
}

TEST_F(TextActionTest, TheTextStaysPutBetweenTheTwoLooks) {
    const Rect box = text_action_box(fonts_, action(true));
    const auto plain =
        HeadlessScreen::glyphs_in(frame({10, 10}, true), *fonts_.font(Face::Body, 13));
    const auto hovered = HeadlessScreen::glyphs_in(frame({box.left + 2, box.top + 2}, true),
                                                   *fonts_.font(Face::Body, 13));
    // Equal counts first, since the loop indexes both lists by the length of one.
    ASSERT_EQ(plain.size(), hovered.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(plain[i].rect, hovered[i].rect);
}

TEST_F(TextActionTest, APressAndReleaseOnTheBoxIsAClick) {
    const Rect box = text_action_box(fonts_, action(true));
    const ImVec2 inside(box.left + 3, box.top + 3);
    // Hover, press, release, one frame each: the press alone reports nothing, and the click comes
    // with the release.
    frame(inside, true);
    frame(inside, true, true);
    EXPECT_FALSE(clicked_);
    frame(inside, true, false);
    EXPECT_TRUE(clicked_);
}

TEST_F(TextActionTest, WhenNotUsableItIgnoresThePointer) {
    const Rect box = text_action_box(fonts_, action(false));
    const ImVec2 inside(box.left + 3, box.top + 3);
    frame(inside, false);
    // The button is held here, so neither hover nor press may change the look.
    const std::vector<Quad> quads = frame(inside, false, true);
    EXPECT_EQ(HeadlessScreen::count_fills(quads, box, Ink), 0);
    EXPECT_EQ(HeadlessScreen::glyphs_in(quads, *fonts_.font(Face::Body, 13)).front().colour, Ink);
    EXPECT_EQ(cursor_, ImGuiMouseCursor_Arrow);
    // The release completes the same sequence that counts as a click on a usable action.
    frame(inside, false, false);
    EXPECT_FALSE(clicked_);
}

}  // namespace
}  // namespace zv::ui
