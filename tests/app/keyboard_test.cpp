// The screen with the keyboard only: Tab and Shift+Tab through the controls in screen order,
// the focus drawn as a 2-pixel frame, Space and Enter as clicks, the menu by the arrow keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path_text.h"
#include "support/app_driver.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/palette.h"

namespace zv::app {
namespace {

namespace fs = std::filesystem;
using test::Quad;
using ui::Focus;

class Keyboard : public ::testing::Test {
  protected:
    Keyboard() {
        env_.data_home(data_.path());
        driver_.app.job_options.launch = [this](job::ThreadBody) -> Status {
            ++jobs_;
            return Ok{};
        };
        driver_.open_the_row();
    }

    std::vector<Quad> tab(bool backwards = false) {
        driver_.screen.io().KeyShift = backwards;
        std::vector<Quad> quads = driver_.press(ImGuiKey_Tab);
        driver_.screen.io().KeyShift = false;
        return quads;
    }
    // Whether a 2-pixel frame's top edge in `colour` runs along `box`'s top at `inset`.
    static bool framed(const std::vector<Quad>& quads, const ui::Rect& box, float inset,
                       ImU32 colour) {
        const ui::Rect top{box.left + inset, box.top + inset, box.right - inset,
                           box.top + inset + 2.0f};
        return test::HeadlessScreen::count_fills(quads, top, colour) == 1;
    }

    test::TempDir data_{"zv-keys"};
    test::ScopedEnv env_;
    test::AppDriver driver_{platform::path_from_text("/home/user/Vidéos")};
    int jobs_ = 0;
};

TEST_F(Keyboard, TabGoesThroughTheControlsInScreenOrderAndShowsTheFocus) {
    const ui::ScreenLayout layout = driver_.layout();
    // The field has the keyboard as soon as the row is open.
    EXPECT_EQ(driver_.app.focus, Focus::Link);
    EXPECT_TRUE(framed(driver_.frame(), layout.link_box, 0.0f, ui::Ink));
    driver_.screen.type("abc");
    driver_.frame();
    EXPECT_EQ(driver_.app.url, "abc");

    tab();
    std::vector<Quad> quads = driver_.frame();
    EXPECT_EQ(driver_.app.focus, Focus::Format);
    EXPECT_TRUE(framed(quads, layout.format_button, 0.0f, ui::Ink));
    // A second frame inside: the outer one alone merges with the black button beside it.
    EXPECT_TRUE(framed(quads, layout.format_button, 3.0f, ui::Ink));
    EXPECT_FALSE(framed(quads, layout.link_box, 0.0f, ui::Ink));  // the field let go
    driver_.screen.type("x");
    driver_.frame();
    EXPECT_EQ(driver_.app.url, "abc");

    tab();
    EXPECT_EQ(driver_.app.focus, Focus::Button);
    EXPECT_TRUE(framed(driver_.frame(), layout.download_button, 3.0f, ui::Paper));
    tab();
    EXPECT_EQ(driver_.app.focus, Focus::Change);
    tab();
    EXPECT_EQ(driver_.app.focus, Focus::Link);
    tab(true);
    EXPECT_EQ(driver_.app.focus, Focus::Change);
    tab(true);
    EXPECT_EQ(driver_.app.focus, Focus::Button);
}

TEST_F(Keyboard, TheMenuOpensWithSpaceMovesWithTheArrowsAndChoosesWithEnter) {
    tab();  // from the field, which has the keyboard once the row is open
    ASSERT_EQ(driver_.app.focus, Focus::Format);
    driver_.press(ImGuiKey_Space);
    ASSERT_TRUE(driver_.app.format_menu_open);
    EXPECT_EQ(driver_.app.menu_item, 0);  // on the current format
    driver_.frame(0.15);                  // all four rows unfolded
    driver_.press(ImGuiKey_DownArrow);
    driver_.press(ImGuiKey_DownArrow);
    driver_.press(ImGuiKey_DownArrow);
    driver_.press(ImGuiKey_DownArrow);  // stays on the last item
    EXPECT_EQ(driver_.app.menu_item, 3);
    driver_.press(ImGuiKey_UpArrow);
    driver_.press(ImGuiKey_UpArrow);
    driver_.press(ImGuiKey_Enter);
    EXPECT_FALSE(driver_.app.format_menu_open);
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Mp3);
    EXPECT_EQ(test::read_file(data_ / "ZovezaVorarovero/config.txt"),
              "dir=/home/user/Vidéos\nfmt=mp3\n");
    // Escape closes it without choosing; the focus stays on the button.
    driver_.press(ImGuiKey_Enter);
    ASSERT_TRUE(driver_.app.format_menu_open);
    driver_.press(ImGuiKey_Escape);
    EXPECT_FALSE(driver_.app.format_menu_open);
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Mp3);
    EXPECT_EQ(driver_.app.focus, Focus::Format);
}

// On the MP4 row the side arrows step the video's height, kept at once with the menu left
// open, within the list's ends; Enter then chooses the height shown. Audio's rows have none.
TEST_F(Keyboard, TheSideArrowsOnTheMp4RowStepTheHeight) {
    tab();
    driver_.press(ImGuiKey_Space);
    ASSERT_TRUE(driver_.app.format_menu_open);
    driver_.frame(0.15);
    driver_.press(ImGuiKey_LeftArrow);
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Mp4Upto720);
    EXPECT_TRUE(driver_.app.format_menu_open);
    EXPECT_EQ(test::read_file(data_ / "ZovezaVorarovero/config.txt"),
              "dir=/home/user/Vidéos\nfmt=mp4\nchoice=720\n");
    driver_.press(ImGuiKey_LeftArrow);
    driver_.press(ImGuiKey_LeftArrow);  // stays on the smallest
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Mp4Upto480);
    for (int i = 0; i < 6; ++i)
        driver_.press(ImGuiKey_RightArrow);  // up to the tallest, and no further
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Mp4Best);
    driver_.press(ImGuiKey_LeftArrow);
    driver_.press(ImGuiKey_Enter);
    EXPECT_FALSE(driver_.app.format_menu_open);
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Mp4Upto2160);
    EXPECT_EQ(test::read_file(data_ / "ZovezaVorarovero/config.txt"),
              "dir=/home/user/Vidéos\nfmt=mp4\nchoice=2160\n");

    // From an audio row, the arrows change nothing.
    driver_.press(ImGuiKey_Space);
    driver_.frame(0.15);
    driver_.press(ImGuiKey_DownArrow);
    driver_.press(ImGuiKey_RightArrow);
    driver_.press(ImGuiKey_Enter);
    EXPECT_EQ(driver_.app.format, job::OutputFormat::Mp3);
}

TEST_F(Keyboard, EnterOnTheButtonStartsTheJobAndThenCancelsIt) {
    driver_.app.url = "https://youtu.be/x";
    tab(true);
    tab(true);
    ASSERT_EQ(driver_.app.focus, Focus::Button);
    driver_.press(ImGuiKey_Enter);
    EXPECT_EQ(jobs_, 1);
    ASSERT_TRUE(job::is_running(driver_.app.status));
    driver_.press(ImGuiKey_Space);
    EXPECT_TRUE(job::cancel_was_requested(*driver_.app.job));
    // While the cancel is under way the button takes no focus: Tab goes on to the field.
    tab();
    EXPECT_EQ(driver_.app.focus, Focus::Link);
}

// The error line and the retry with cookies under it come where the open action would: after
// the download button, before the folder line's action. Enter on the error line copies it, on
// the retry runs the job again.
TEST_F(Keyboard, TheErrorLineAndTheCookieRetryTakeTheFocusAfterTheButton) {
    test::TempDir data{"zv-data"};
    test::ScopedEnv env;
    env.data_home(data.path());
    driver_.app.url = "https://www.youtube.com/watch?v=x";
    driver_.show(job::Failed{"VIDÉO AVEC LIMITE D'ÂGE", "chromium"}, driver_.t);
    driver_.frame_at(driver_.t + 1.0);
    tab(true);
    EXPECT_EQ(driver_.app.focus, Focus::Change);
    tab(true);
    EXPECT_EQ(driver_.app.focus, Focus::Retry);
    tab(true);
    EXPECT_EQ(driver_.app.focus, Focus::Error);
    tab(true);
    EXPECT_EQ(driver_.app.focus, Focus::Button);
    tab();
    EXPECT_EQ(driver_.app.focus, Focus::Error);
    ImGui::SetClipboardText("");
    driver_.press(ImGuiKey_Enter);
    EXPECT_STREQ(ImGui::GetClipboardText(), "VIDÉO AVEC LIMITE D'ÂGE");
    tab();
    EXPECT_EQ(driver_.app.focus, Focus::Retry);
    driver_.press(ImGuiKey_Enter);
    EXPECT_TRUE(job::is_running(driver_.app.status));
}

TEST_F(Keyboard, TheOpenActionTakesTheFocusOnceTheDoneLineShows) {
    driver_.show(job::Done{std::nullopt}, driver_.t);
    driver_.frame_at(driver_.t + 1.0);
    tab(true);
    tab(true);
    EXPECT_EQ(driver_.app.focus, Focus::Open);
}

}  // namespace
}  // namespace zv::app
