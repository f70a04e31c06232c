/*
 * Runs the whole app without a window, on a clock the tests set themselves, and checks what each
 * frame draws and leaves in the app's public state. Each test draws frames at chosen moments,
 * takes the returned quads, and compares them with a layout computed separately for the same
 * moment and window size. Jobs are imitated by writing the status and the shared job state
 * directly, so outcomes arrive exactly between two chosen frames. The value returned by the app's
 * frame is checked too, since it tells whether another frame is wanted.
 */
#include "app/downloader_app.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <vector>

#include "support/headless_screen.h"
#include "ui/header.h"
#include "ui/palette.h"
#include "ui/screen_area.h"
#include "ui/screen_layout.h"

namespace zv::app {
namespace {

using test::HeadlessScreen;
using test::Quad;

// Holds one screen and one app per test. The screen is declared before the app, so it is
// constructed first and destroyed last.
class DownloaderAppTest : public ::testing::Test {
  protected:
    HeadlessScreen screen_;
    DownloaderApp app_{"/home/user/Téléchargements", job::OutputFormat::Mp3};
    bool again_ = false;

    // Draws one frame at clock time `t` and keeps the app's answer in again_, which the next call
    // overwrites. The tests pass rising times.
    std::vector<Quad> frame_at(double t) {
        screen_.begin_frame(t);
        again_ = app_.frame();
        return screen_.end_frame();
    }

    // Call it after frame_at: it reads error_flash_at, which a frame may have just stamped.
    // `display` is not taken from the screen, so a test that calls set_display must pass the same
    // size here.
    ui::ScreenLayout layout_at(double t, ImVec2 display = {980, 620}) {
        const ui::FontBook fonts = screen_.fonts();
        return ui::compute_layout({0, 0, display.x, display.y}, t, app_.error_flash_at,
                                  ui::TitleMeasure(fonts));
    }

    // Picks glyphs by the font they were drawn with. `size` must be a baked one, because font()
    // gives null for others (Title at 20, for instance) and the result is dereferenced.
    std::vector<Quad> title_glyphs(const std::vector<Quad>& quads, int size) {
        return HeadlessScreen::glyphs_in(quads, *screen_.fonts().font(ui::Face::Title, size));
    }
    std::vector<Quad> body_glyphs(const std::vector<Quad>& quads, int size) {
        return HeadlessScreen::glyphs_in(quads, *screen_.fonts().font(ui::Face::Body, size));
    }
};

TEST_F(DownloaderAppTest, StartsIdleWithTheInitialValues) {
    EXPECT_TRUE(app_.url.empty());
    EXPECT_EQ(app_.folder, "/home/user/Téléchargements");
    EXPECT_EQ(app_.format, job::OutputFormat::Mp3);
    EXPECT_TRUE(app_.particles.empty());
    EXPECT_TRUE(std::holds_alternative<job::Idle>(app_.status));
    // Fatal on failure, since the next line dereferences the job.
    ASSERT_NE(app_.job, nullptr);
    const job::JobState state = app_.job->snapshot();
    EXPECT_TRUE(state.stage.empty() && state.detail.empty() && state.video_title.empty());
    EXPECT_EQ(state.progress, 0.0f);
    EXPECT_FALSE(state.outcome.has_value());
    EXPECT_FALSE(app_.format_menu_open);
    EXPECT_EQ(app_.format_menu_toggled_at, 0.0);
    // A moment before the clock starts, so the first frames do not count as following a failure.
    EXPECT_EQ(app_.error_flash_at, -10.0);
    EXPECT_EQ(app_.shown_progress, 0.0f);
    EXPECT_FALSE(app_.celebrated);
}

TEST_F(DownloaderAppTest, FirstFrameDrawsOnThePaperTheShellClearsTo) {
    EXPECT_EQ(ui::SCREEN_FILL, ui::Paper);
    const std::vector<Quad> quads = frame_at(0.016);
    for (const Quad& q : quads) {
        // Nothing paints over the paper but the screen's own elements.
        EXPECT_FALSE(q.rect.width() >= 980 && q.rect.height() >= 620);
        EXPECT_NE(q.colour, ui::Paper);
    }
    EXPECT_FALSE(quads.empty());  // the bottom line is there from the first frame
}

TEST_F(DownloaderAppTest, AtTwoTenthsOfASecondOnlyTheCursorShows) {
    const std::vector<Quad> quads = frame_at(0.2);
    const ui::ScreenLayout layout = layout_at(0.2);
    EXPECT_TRUE(title_glyphs(quads, layout.title_size).empty());
    EXPECT_TRUE(body_glyphs(quads, 16).empty());  // no subtitle, no row yet
    const auto cursor = ui::title_cursor(layout, 0.2);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->left, layout.letter_x[0]);
    EXPECT_EQ(HeadlessScreen::count_fills(quads, *cursor, ui::Ink), 1);
    EXPECT_TRUE(again_);
}

TEST_F(DownloaderAppTest, AtOneSecondAllSixteenLettersStandWhereTheLayoutPutsThem) {
    frame_at(0.5);
    const std::vector<Quad> quads = frame_at(1.0);
    const ui::ScreenLayout layout = layout_at(1.0);
    const std::vector<Quad> letters = title_glyphs(quads, layout.title_size);
    ASSERT_EQ(letters.size(), 16u);
    // Ink is measured rather than the quad's own edges, because a baked glyph's box may carry an
    // empty column. Entry 16 of letter_x is one spacing past the last letter, which lets the same
    // right-edge formula serve for k = 15.
    for (int k = 0; k < 16; ++k) {
        // The letter's inked pixels start exactly at its left edge and span its rounded width.
        const auto [left, right] = screen_.inked_span(letters[k]);
        EXPECT_EQ(left, layout.letter_x[k]) << "letter " << k;
        EXPECT_EQ(right, layout.letter_x[k + 1] - layout.letter_spacing) << "letter " << k;
        EXPECT_EQ(letters[k].colour, ui::Ink);
    }
    const auto cursor = ui::title_cursor(layout, 1.0);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->left, layout.letter_x[16]);
    EXPECT_EQ(HeadlessScreen::count_fills(quads, *cursor, ui::Ink), 1);
}

TEST_F(DownloaderAppTest, TheSubtitleFadesInByQuarters) {
    frame_at(0.5);
    // The three moments sample the fade: nothing at 1.0, half at 1.1, full ink by 1.3.
    EXPECT_TRUE(body_glyphs(frame_at(1.0), 16).empty());  // opacity still 0
    const std::vector<Quad> half = body_glyphs(frame_at(1.1), 16);
    ASSERT_FALSE(half.empty());
    EXPECT_EQ(half.front().colour, ui::faded_ink(0.5f));
    const std::vector<Quad> full = body_glyphs(frame_at(1.3), 16);
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.front().colour, ui::Ink);
}

TEST_F(DownloaderAppTest, AtOnePointTwoSecondsTheRowShowsOnlyItsCentralSlice) {
    screen_.set_display({1000, 620});
    frame_at(0.5);
    const std::vector<Quad> quads = frame_at(1.2);
    const ui::ScreenLayout layout = layout_at(1.2, {1000, 620});
    EXPECT_FLOAT_EQ(layout.reveal, 0.2f);
    const ui::Rect clip = ui::reveal_clip(layout);
    // The row is 780 wide at this window size, so the slice is 2 × (78 + 2.4) = 160.8 pixels wide.
    EXPECT_FLOAT_EQ(clip.width(), 2.0f * (0.2f * 780.0f / 2.0f + 12.0f * 0.2f));
    int clipped = 0;
    for (const Quad& q : quads) {
        // The button's quad keeps its full rectangle while the row opens; only its clip narrows,
        // so it can be found by exact position.
        if (q.rect == layout.download_button) {
            EXPECT_EQ(q.clip, clip);
            ++clipped;
        }
    }
    // Without this count the loop would pass even if no quad matched the button.
    EXPECT_EQ(clipped, 1);
    EXPECT_TRUE(again_);
}

TEST_F(DownloaderAppTest, TheRowFollowsTheWindowWidth) {
    struct Case {
        float width;
        float row_left;
        float row_width;
        float link_width;
    };
    double t = 2.0;
    // The row is centred: (760 − 640) / 2 = 60 and (1000 − 780) / 2 = 110. The link box is 302
    // narrower than the row, giving 338 and 478.
    for (const Case c : {Case{760, 60, 640, 338}, Case{1000, 110, 780, 478}}) {
        screen_.set_display({c.width, 620});
        frame_at(t += 1.0);  // the field takes the keyboard by the second frame
        const std::vector<Quad> quads = frame_at(t += 1.0);
        const ui::ScreenLayout layout = layout_at(t, {c.width, 620});
        EXPECT_EQ(layout.row_width, c.row_width);
        // The link box's top edge runs from the row's left to 302 pixels before its end, 2 pixels
        // thick since the field has the keyboard.
        const ui::Rect top_edge{c.row_left, layout.row_top, c.row_left + c.link_width,
                                layout.row_top + 2};
        EXPECT_EQ(HeadlessScreen::count_fills(quads, top_edge, ui::Ink), 1) << c.width;
    }
}

TEST_F(DownloaderAppTest, TitleSizeFollowsTheWidthWithinItsBounds) {
    struct Case {
        float width;
        int size;
    };
    double t = 2.0;
    // One width is narrow enough to reach the smallest title size, the other wide enough to reach
    // the largest.
    for (const Case c : {Case{300, 16}, Case{2600, 96}}) {
        screen_.set_display({c.width, 700});
        const std::vector<Quad> quads = frame_at(t += 1.0);
        EXPECT_EQ(title_glyphs(quads, c.size).size(), 16u) << c.width;
    }
}

TEST_F(DownloaderAppTest, AnIdleScreenAfterTheIntroAsksForNoFrame) {
    frame_at(1.0);
    EXPECT_TRUE(again_);
    frame_at(1.8);
    EXPECT_TRUE(again_);
    frame_at(2.5);
    EXPECT_FALSE(again_);
    app_.status = job::Running{};
    frame_at(3.0);
    EXPECT_TRUE(again_);  // a running job keeps the window drawing
}

TEST_F(DownloaderAppTest, AFailureTakenInAFrameShakesTheRow) {
    frame_at(2.5);
    app_.status = job::Running{};
    // The outcome is written under the job's lock and waits there until the next frame takes it.
    app_.job->with_lock([](job::JobState& s) { s.outcome = job::Failure{"LIEN INVALIDE"}; });
    frame_at(3.0);
    ASSERT_TRUE(std::holds_alternative<job::Failed>(app_.status));
    EXPECT_EQ(std::get<job::Failed>(app_.status).message, "LIEN INVALIDE");
    EXPECT_NEAR(app_.error_flash_at, 3.0, 1e-6);
    EXPECT_TRUE(again_);
    frame_at(3.2);
    EXPECT_TRUE(again_);  // still shaking
    // The shake lasts beyond 0.2 s after the failure and is over by 0.5 s, after which a failed
    // job asks for no more frames.
    frame_at(3.5);
    EXPECT_FALSE(again_);
}

// The status says what happened; the frame that takes the outcome stamps when, and only a
// failure (not a cancel, however close its message) shakes the row.
TEST_F(DownloaderAppTest, TheFrameThatTakesAnOutcomeStampsItsMoment) {
    struct Case {
        job::JobOutcome outcome;
        bool shakes;
    };
    const Case cases[] = {
        {job::Failure{"LIEN NON RECONNU"}, true},
        {job::Cancelled{}, false},
        {job::Failure{"x __CANCEL__"}, true},
        {job::Success{"/out/titre.mp4"}, false},
    };
    double t = 2.5;
    for (const Case& c : cases) {
        frame_at(t);
        app_.status = job::Running{};
        // Put back for each case, so a stamp left by the previous failure cannot be mistaken for
        // this one's.
        app_.error_flash_at = -10.0;
        app_.job->with_lock([&](job::JobState& s) { s.outcome = c.outcome; });
        frame_at(t + 0.5);
        EXPECT_FALSE(job::is_running(app_.status));
        EXPECT_NEAR(app_.status_since, t + 0.5, 1e-6);
        if (c.shakes)
            EXPECT_NEAR(app_.error_flash_at, t + 0.5, 1e-6);
        else
            EXPECT_EQ(app_.error_flash_at, -10.0);
        // A later frame with no new outcome leaves the moment alone.
        frame_at(t + 0.6);
        EXPECT_NEAR(app_.status_since, t + 0.5, 1e-6);
        // Cases start at 2.5, 4.5, 6.5 and 8.5, each 1.5 s after the previous outcome was taken,
        // when any shake has ended.
        t += 2.0;
    }
}

}  // namespace
}  // namespace zv::app
