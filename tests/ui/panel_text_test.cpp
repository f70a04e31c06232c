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
    EXPECT_EQ(done_line_text(job::Done{platform::path_from_text("/a/b\xFF.mp3")}, state),
              "TERMIN\u00C9  b\uFFFD.mp3");
    // A path without a final component names nothing: the title stands in.
    EXPECT_EQ(done_line_text(job::Done{std::filesystem::path("/a/")}, state),
              "TERMIN\u00C9  Titre");
}

// A list names itself and its place above the bar, the video below it, its count at the end.
TEST(PanelText, AListShowsItsPlaceAndItsVideoAndItsCount) {
    job::JobState state;
    state.list_name = "Ma Playlist";
    state.list_index = 3;
    state.list_count = 12;
    state.video_title = "Chanson";
    state.stage = "VID\u00C9O";
    state.detail = "1,0 MO / 2,0 MO";
    EXPECT_EQ(first_line_text(state), "Ma Playlist \u00B7 3 / 12");
    EXPECT_EQ(second_line_text(state), "VID\u00C9O \u00B7 Chanson \u00B7 1,0 MO / 2,0 MO");
    // A long name gives way to the place, which shows whole.
    state.list_name = std::string(80, 'x');
    const std::string first = first_line_text(state);
    EXPECT_TRUE(first.ends_with("\u2026 \u00B7 3 / 12")) << first;
    EXPECT_EQ(first.size(), 44 + std::string("\u2026 \u00B7 3 / 12").size());
    // The count alone, before the first video's title is known.
    state.video_title.clear();
    state.detail.clear();
    EXPECT_EQ(second_line_text(state), "VID\u00C9O");

    job::Done done;
    done.list = job::ListSummary{12, 11, 1, "VID\u00C9O INDISPONIBLE OU PRIV\u00C9E", "/a"};
    EXPECT_EQ(done_line_text(done, state),
              "TERMIN\u00C9  11 / 12 T\u00C9L\u00C9CHARG\u00C9S \u00B7 1 \u00C9CHEC");
}

}  // namespace
}  // namespace zv::ui
