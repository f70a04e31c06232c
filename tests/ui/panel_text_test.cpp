#include <gtest/gtest.h>

#include <string>

#include "platform/path_text.h"
#include "ui/job_panel.h"

namespace zv::ui {
namespace {

TEST(PanelText, PercentageHasThreeDigitsAndRoundsHalfAwayFromZero) {
    struct Case {
        float shown;
        const char* text;
    };
    const Case cases[] = {{0.0f, "000%"},   {0.07f, "007%"}, {0.125f, "013%"}, {0.42f, "042%"},
                          {0.994f, "099%"}, {1.0f, "100%"},  {1.0e-6f, "000%"}};
    for (const Case& c : cases)
        EXPECT_EQ(percent_text(c.shown, false), c.text) << c.shown;
    EXPECT_EQ(percent_text(0.5f, true), "\u00B7\u00B7\u00B7");
}

TEST(PanelText, SecondLineJoinsStepAndDetail) {
    job::JobState state;
    state.video_title = "Titre";
    state.stage = "AUDIO";
    EXPECT_EQ(second_line_text(state), "AUDIO");
    state.detail = "12,0 MO / 80,0 MO";
    EXPECT_EQ(second_line_text(state), "AUDIO \u00B7 12,0 MO / 80,0 MO");
}

// Without a title the line above the bar names the step, which the line below does not repeat.
TEST(PanelText, TheStepIsShownOnce) {
    job::JobState state;
    state.stage = "ANALYSE DU LIEN";
    EXPECT_EQ(second_line_text(state), "");
    state.stage = "INSTALLATION FFMPEG";
    state.detail = "12,0 MO / 80,0 MO";
    EXPECT_EQ(second_line_text(state), "12,0 MO / 80,0 MO");
}

TEST(PanelText, DoneLineNamesTheFileWithBrokenBytesReplaced) {
    job::JobState state;
    state.video_title = "Titre";
    EXPECT_EQ(done_line_text(job::Done{platform::path_from_text("/a/b\xFF.mp3"), 0.0}, state),
              "TERMIN\u00C9  b\uFFFD.mp3");
    // A path without a final component names nothing: the title stands in.
    EXPECT_EQ(done_line_text(job::Done{std::filesystem::path("/a/"), 0.0}, state),
              "TERMIN\u00C9  Titre");
}

}  // namespace
}  // namespace zv::ui
