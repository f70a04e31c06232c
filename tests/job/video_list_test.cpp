#include "download/job/list/video_list.h"

#include <gtest/gtest.h>

#include "download/job/list/list_tally.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

// Feeds yt-dlp's lines ("!" first: a standard-error line) to a list as the worker does, and
// notes the files it is asked to place, placing them where it is told.
struct Feed {
    explicit Feed(unsigned links = 1, unsigned first_video = 1, std::vector<unsigned> only = {})
        : list(out.path(), links, first_video, OutputFormat::Mp3, std::move(only)) {}

    ListStep line(std::string_view text) {
        const bool err = text.starts_with('!');
        handle_output_line({err, std::string(err ? text.substr(1) : text)}, OutputFormat::Mp3,
                           state, job);
        ListStep step = list.follow(state, job);
        if (step.kind == ListStep::Kind::Place)
            list.placed(step.into / step.file.filename(), job);
        return step;
    }

    test::TempDir out{"zv-out"};  // where a playlist's folder is made
    SharedJob job;
    LineState state;
    VideoList list;
};

TEST(VideoList, APlaylistBeginsAtItsFirstVideoAndCountsEachOne) {
    Feed feed;
    feed.line("__T__\"pas encore\"");
    EXPECT_FALSE(feed.list.active());
    feed.line("__L__1|3|\"Ma Playlist\"");
    ASSERT_TRUE(feed.list.active());
    JobState shown = feed.job.snapshot();
    EXPECT_EQ(shown.list_name, "Ma Playlist");
    EXPECT_EQ(shown.list_index, 1u);
    EXPECT_EQ(shown.list_count, 3u);
    EXPECT_TRUE(shown.video_title.empty());
    EXPECT_EQ(shown.stage, "AUDIO");
    const ListStep placed = feed.line("__F__\"/scratch/made/a.mp3\"");
    EXPECT_EQ(placed.kind, ListStep::Kind::Place);
    EXPECT_EQ(placed.into, feed.out / "Ma Playlist");
    feed.line("__L__2|3|\"Ma Playlist\"");
    // The second video fills the second third of the bar.
    feed.line("__P__50|100|NA|NA|NA");
    shown = feed.job.snapshot();
    EXPECT_EQ(shown.list_index, 2u);
    EXPECT_NEAR(shown.progress, 0.5f, 1e-5f);
    feed.line("!ERROR: [youtube] b: Private video. Sign in if you've been granted access");
    feed.line("__L__3|3|\"Ma Playlist\"");
    feed.line("__F__\"/scratch/made/c.mp3\"");
    const JobOutcome end = feed.list.outcome();
    const auto* success = std::get_if<Success>(&end);
    ASSERT_NE(success, nullptr);
    ASSERT_TRUE(success->list);
    EXPECT_EQ(list_tally_text(*success->list),
              "2 / 3 T\u00C9L\u00C9CHARG\u00C9S \u00B7 1 \u00C9CHEC");
    EXPECT_EQ(success->list->first_failure, "VID\u00C9O INDISPONIBLE OU PRIV\u00C9E");
    EXPECT_EQ(success->final_path, std::nullopt) << "a playlist shows its folder";
    EXPECT_EQ(feed.list.resume_from(), 2u);
}

// Standard error may overtake standard output: a video's error line before its first line still
// counts it once.
TEST(VideoList, AnErrorBeforeItsVideosFirstLineCountsOnce) {
    Feed feed;
    feed.line("__L__1|2|\"L\"");
    feed.line("__F__\"/scratch/made/a.mp3\"");
    feed.line("!ERROR: unable to download video data: HTTP Error 404: Not Found");
    feed.line("__L__2|2|\"L\"");
    const JobOutcome end = feed.list.outcome();
    ASSERT_TRUE(std::holds_alternative<Success>(end));
    EXPECT_EQ(list_tally_text(*std::get<Success>(end).list),
              "1 / 2 T\u00C9L\u00C9CHARG\u00C9S \u00B7 1 \u00C9CHEC");
}

TEST(VideoList, AFailureOfEveryVideoEndsTheListWhereItStood) {
    Feed feed(3, 2);  // three links, taken up again at the second
    EXPECT_TRUE(feed.list.active());
    feed.line("__L__NA|NA|NA");
    feed.line("__F__\"/scratch/made/b.mp3\"");
    EXPECT_EQ(feed.job.snapshot().list_name, "LIENS");
    const ListStep end = feed.line("!ERROR: [youtube] c: Sign in to confirm you\u2019re not a bot");
    EXPECT_EQ(end.kind, ListStep::Kind::End);
    EXPECT_EQ(end.error.cause, ErrorCause::BotCheck);
    EXPECT_EQ(feed.list.resume_from(), 3u);
}

TEST(VideoList, ALinksListWhoseVideosAllFailedIsAFailure) {
    Feed feed(2);
    feed.line("!ERROR: Unsupported URL: https://a.fr/1");
    feed.line("!ERROR: Unsupported URL: https://a.fr/2");
    const JobOutcome end = feed.list.outcome();
    ASSERT_TRUE(std::holds_alternative<Failure>(end));
    EXPECT_EQ(std::get<Failure>(end).message,
              "0 / 2 T\u00C9L\u00C9CHARG\u00C9S \u00B7 2 \u00C9CHECS \u00B7 LIEN NON RECONNU");
}

// A list whose every video failed in yt-dlp's own words: a copy of its error gives the first
// failure's whole line where the screen shows its shortened words.
TEST(VideoList, AFailedListKeepsTheFirstFailuresWholeLineForACopy) {
    Feed feed(2);
    const std::string line =
        "ERROR: [generic] x: Unable to follow the page's player, which asked for a script that "
        "the server would not send after three tries";
    feed.line("!" + line);
    feed.line("!ERROR: Unsupported URL: https://a.fr/2");
    const JobOutcome end = feed.list.outcome();
    ASSERT_TRUE(std::holds_alternative<Failure>(end));
    const Failure& failure = std::get<Failure>(end);
    const std::string tally = "0 / 2 T\u00C9L\u00C9CHARG\u00C9S \u00B7 2 \u00C9CHECS \u00B7 ";
    EXPECT_EQ(failure.message, tally + classify_error(line));
    EXPECT_EQ(failure.whole_text, tally + line);
}

}  // namespace
}  // namespace zv::job

namespace zv::job {
namespace {

// Each video of a playlist that made no file is named by its number and title, with the reasons
// in the order yt-dlp fetched the videos, wherever their error lines came among the others.
TEST(VideoList, EachFailedVideoIsNamedWithItsTitleAndReason) {
    Feed feed;
    feed.line("__L__1|5|\"P\"");
    feed.line("__T__\"Un\"");
    feed.line("__F__\"/scratch/made/1.mp3\"");
    feed.line("__L__2|5|\"P\"");
    feed.line("__T__\"Deux\"");
    feed.line("!ERROR: unable to download video data: HTTP Error 404: Not Found");
    // The third video's extraction failed before its first line, and its error overtook the
    // fourth video's lines.
    feed.line("__L__4|5|\"P\"");
    feed.line("__T__\"Quatre\"");
    feed.line("!ERROR: [youtube] c: Private video. Sign in if you've been granted access");
    feed.line("__F__\"/scratch/made/4.mp3\"");
    feed.line("__L__5|5|\"P\"");
    feed.line("__T__\"Cinq\"");
    feed.line("__F__\"/scratch/made/5.mp3\"");
    const JobOutcome end = feed.list.outcome();
    ASSERT_TRUE(std::holds_alternative<Success>(end));
    const ListSummary& list = *std::get<Success>(end).list;
    EXPECT_EQ(list_tally_text(list), "3 / 5 T\u00C9L\u00C9CHARG\u00C9S \u00B7 2 \u00C9CHECS");
    const std::vector<ListFailure> expected{
        {2, "Deux", "VID\u00C9O OU PAGE INTROUVABLE", ""},
        {3, "", "VID\u00C9O INDISPONIBLE OU PRIV\u00C9E", ""},
    };
    ASSERT_EQ(list.failures.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.failures[i].number, expected[i].number) << i;
        EXPECT_EQ(list.failures[i].title, expected[i].title) << i;
        EXPECT_EQ(list.failures[i].message, expected[i].message) << i;
    }
}

// A retry of the failed videos alone: a playlist's keep their index, the count includes the
// videos of the first run, and a list of links counts its links by the numbers given.
TEST(VideoList, ARetryOfTheFailedOnesCountsTheWholeList) {
    const struct {
        unsigned links;
        std::vector<unsigned> only;
        std::vector<std::string> lines;
        ListFailure failure;  // the one left
    } cases[] = {
        {1,
         {2, 4},
         {"__L__2|5|\"P\"", "__F__\"/scratch/made/2.mp3\"", "__L__4|5|\"P\"", "__T__\"Quatre\"",
          "!ERROR: unable to download video data: HTTP Error 404: Not Found"},
         {4, "Quatre", "VID\u00C9O OU PAGE INTROUVABLE", ""}},
        {5,
         {3, 5},
         {"!ERROR: Unsupported URL: https://a.fr/3", "__L__NA|NA|NA", "__T__\"e\"",
          "__F__\"/scratch/made/e.mp3\""},
         {3, "", "LIEN NON RECONNU", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.links);
        Feed feed(c.links, 1, c.only);
        for (const std::string& line : c.lines)
            feed.line(line);
        const JobOutcome end = feed.list.outcome();
        ASSERT_TRUE(std::holds_alternative<Success>(end));
        const ListSummary& summary = *std::get<Success>(end).list;
        EXPECT_EQ(list_tally_text(summary), "4 / 5 T\u00C9L\u00C9CHARG\u00C9S \u00B7 1 \u00C9CHEC");
        ASSERT_EQ(summary.failures.size(), 1u);
        EXPECT_EQ(summary.failures[0].number, c.failure.number);
        EXPECT_EQ(summary.failures[0].title, c.failure.title);
        EXPECT_EQ(summary.failures[0].message, c.failure.message);
    }
}

}  // namespace
}  // namespace zv::job
