// A list of YouTube videos is paced by yt-dlp's waits, a single video is not; a job that the site
// limits pauses with its countdown and runs yt-dlp again by itself, a list from its first
// unfinished video, a bounded number of times; a cancel ends the pause. Played by the stand-in
// printing yt-dlp's own rate-limit lines, with pauses the test gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "download/job/list/link_list.h"
#include "download/job_runner.h"
#include "download/shared/data_folders.h"
#include "platform/path_text.h"
#include "support/job_harness.h"
#include "support/poll.h"
#include "support/process_end.h"
#include "support/stand_in.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::StandIn;

// What a current yt-dlp prints for YouTube's limit, and what Debian's 2023 one prints for a 429.
constexpr std::string_view kLimitedNow =
    "ERROR: [youtube] b: Video unavailable. This content isn't available, try again later. The "
    "current session has been rate-limited by YouTube for up to an hour. It is recommended to use "
    "`-t sleep` to add a delay between video requests to avoid exceeding the rate limit.\n";
constexpr std::string_view kLimited2023 =
    "ERROR: [youtube] b: Unable to download webpage: HTTP Error 429: Too Many Requests (caused by "
    "<HTTPError 429: 'Too Many Requests'>)\n";

constexpr std::string_view kThreeLinks =
    "https://youtu.be/a\nhttps://youtu.be/b\nhttps://youtu.be/c";

// One video of a list of links, the `number`th of its run: its list line and title, its file made
// in the run's folder of that video and reported.
StandIn video(std::string_view title, int number) {
    const std::string file =
        "{out}/0000" + std::to_string(number) + "/" + std::string(title) + ".mp3";
    return StandIn()
        .print("__L__NA|NA|NA\n__T__\"" + std::string(title) + "\"\n")
        .write(file, std::string(title))
        .print_file_line(file);
}

JobOptions pausing(std::vector<std::chrono::seconds> waits) {
    JobOptions options = test::offline_job_options();
    options.pacing = VideoPacing::none(std::move(waits));
    return options;
}

class PacedJob : public test::JobTest {
  protected:
    fs::path runs_ = out_.path().parent_path() / ("runs-" + out_.path().filename().string());
    fs::path links_ = runs_.string() + ".links";
    fs::path first_run_ = runs_.string() + ".first";
};

// The arguments the stand-in was given, each as it was.
std::vector<std::string> recorded_arguments(const fs::path& record) {
    std::vector<std::string> arguments;
    std::string all = test::read_file(record);
    for (std::size_t at = 0, end; (end = all.find('\0', at)) != std::string::npos; at = end + 1)
        arguments.push_back(all.substr(at, end - at));
    return arguments;
}

TEST_F(PacedJob, AListOfYouTubeVideosGetsYtDlpsWaitsAndASingleVideoNone) {
    struct Case {
        const char* links;
        std::vector<std::string> waits;
    };
    const Case cases[] = {
        {"https://youtu.be/a\nhttps://youtu.be/b",
         {"--sleep-requests", "0.75", "--sleep-interval", "5", "--max-sleep-interval", "10"}},
        {"https://www.youtube.com/playlist?list=PL1",
         {"--sleep-requests", "0.75", "--sleep-interval", "5", "--max-sleep-interval", "10"}},
        {"https://youtu.be/a", {}},
    };
    JobOptions options = test::offline_job_options();
    options.pacing = VideoPacing{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.links);
        fs::remove(runs_);
        home_.use_stand_in(StandIn().record_arguments(runs_));
        test::run_job_to_end(c.links, out_.path(), OutputFormat::Mp4, {}, 120s, options);
        const std::vector<std::string> arguments = recorded_arguments(runs_);
        const auto end = std::find(arguments.begin(), arguments.end(), "--");
        std::vector<std::string> waits;
        for (auto at = arguments.begin(); at != end; ++at) {
            if (at->starts_with("--sleep") || *at == "--max-sleep-interval")
                waits.insert(waits.end(), {*at, *std::next(at)});
        }
        EXPECT_EQ(waits, c.waits);
    }
}

// Both wordings pause the list after its first video, and the next run begins at the second.
TEST_F(PacedJob, AListGoesOnFromItsFirstUnfinishedVideo) {
    for (const std::string_view limited : {kLimitedNow, kLimited2023}) {
        SCOPED_TRACE(limited);
        fs::remove(first_run_);
        fs::remove_all(out_.path());
        fs::create_directories(out_.path());
        home_.use_stand_in(
            StandIn()
                .record_links(links_)
                .when_missing(first_run_, StandIn()
                                              .write(platform::path_text(first_run_), "")
                                              .and_then(video("Un", 1))
                                              // Its error after the first file is in place.
                                              .wait_for(out_.path() / "Un.mp3")
                                              .print("__L__NA|NA|NA\n__T__\"Deux\"\n")
                                              .print_error(limited)
                                              .exit(1))
                .and_then(video("Deux", 1))
                .and_then(video("Trois", 2)));
        const test::JobRun run = test::run_job_to_end(kThreeLinks, out_.path(), OutputFormat::Mp3,
                                                      {}, 120s, pausing({0s}));
        ASSERT_TRUE(run.finished);
        const auto* done = std::get_if<Done>(&run.status);
        ASSERT_NE(done, nullptr) << test::failure_of(run);
        ASSERT_TRUE(done->list);
        EXPECT_EQ(done->list->finished, 3u);
        EXPECT_EQ(done->list->failed, 0u);
        EXPECT_EQ(test::read_file(links_), "https://youtu.be/b\nhttps://youtu.be/c\n");
        EXPECT_EQ(test::entries_of(out_.path()),
                  (std::vector<std::string>{"Deux.mp3", "Trois.mp3", "Un.mp3"}));
        const std::vector<std::string> stages = test::stages_of(run);
        const auto paused =
            std::find(stages.begin(), stages.end(), "YOUTUBE LIMITE LES T\u00C9L\u00C9CHARGEMENTS");
        ASSERT_NE(paused, stages.end()) << ::testing::PrintToString(stages);
        const bool counted =
            std::any_of(run.frames.begin(), run.frames.end(),
                        [](const JobState& s) { return s.detail == "REPRISE DANS 0:00"; });
        EXPECT_TRUE(counted);
    }
}

// YouTube's bot check is no rate limit: the list stops at once, without a pause, and its retry
// (with the cookies the panel offers) goes on from the first video that did not finish.
TEST_F(PacedJob, ABotCheckInAListStopsItForTheRetryFromItsFirstUnfinishedVideo) {
    home_.use_stand_in(
        StandIn()
            .record_links(links_)
            .when_missing(first_run_,
                          StandIn()
                              .write(platform::path_text(first_run_), "")
                              .and_then(video("Un", 1))
                              .wait_for(out_.path() / "Un.mp3")
                              .print("__L__NA|NA|NA\n__T__\"Deux\"\n")
                              .print_error("ERROR: [youtube] b: Sign in to confirm you\u2019re not "
                                           "a bot. Use --cookies-from-browser or --cookies\n")
                              .exit(1))
            .and_then(video("Deux", 1))
            .and_then(video("Trois", 2)));
    const test::JobRun run =
        test::run_job_to_end(kThreeLinks, out_.path(), OutputFormat::Mp3, {}, 120s, pausing({0s}));
    ASSERT_TRUE(run.finished);
    const auto* failed = std::get_if<Failed>(&run.status);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->message.starts_with("YOUTUBE VEUT V\u00C9RIFIER")) << failed->message;
    EXPECT_EQ(failed->resume_from, 2u);
    EXPECT_EQ(test::read_file(links_), std::string(kThreeLinks) + "\n");

    SharedJobHandle retry = make_shared_job();
    run_job({split_links(kThreeLinks), out_.path(), OutputFormat::Mp3, retry, failed->resume_from},
            pausing({0s}));
    ASSERT_TRUE(std::holds_alternative<Success>(*retry->snapshot().outcome));
    EXPECT_EQ(test::read_file(links_), "https://youtu.be/b\nhttps://youtu.be/c\n");
    EXPECT_EQ(test::entries_of(out_.path()),
              (std::vector<std::string>{"Deux.mp3", "Trois.mp3", "Un.mp3"}));
}

// A limit that does not lift: one run and one more per pause, then the job fails with it.
TEST_F(PacedJob, ThePausesAreBounded) {
    home_.use_stand_in(
        StandIn().append(platform::path_text(runs_), "x").print_error(kLimitedNow).exit(1));
    const test::JobRun run = test::run_job_to_end("https://www.youtube.com/watch?v=b", out_.path(),
                                                  OutputFormat::Mp4, {}, 120s, pausing({0s, 0s}));
    EXPECT_EQ(test::failure_of(run), "TROP DE DEMANDES, R\u00C9ESSAYEZ PLUS TARD");
    EXPECT_EQ(test::read_file(runs_), "xxx");
}

// A cancel during an hour's pause ends the job at once, with no child left.
TEST_F(PacedJob, ACancelEndsThePause) {
    const fs::path pid = runs_.string() + ".pid";
    home_.use_stand_in(StandIn().record_process_id(pid).print_error(kLimited2023).exit(1));
    const JobOptions options = pausing({1h});
    const test::JobRun run = test::run_job_to_end(
        "https://youtu.be/b", out_.path(), OutputFormat::Mp3,
        [&](const JobState& state, SharedJob& job) {
            if (state.detail.starts_with("REPRISE DANS ") && !state.cancel_requested)
                request_cancel(job, options);
        },
        120s, options);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(std::holds_alternative<Cancelled>(run.status));
    const auto paused = std::find_if(run.frames.begin(), run.frames.end(), [](const JobState& s) {
        return s.detail.starts_with("REPRISE DANS ");
    });
    ASSERT_NE(paused, run.frames.end());
    EXPECT_EQ(paused->detail, "REPRISE DANS 1:00:00");
    EXPECT_EQ(paused->stage, "YOUTUBE LIMITE LES T\u00C9L\u00C9CHARGEMENTS");
    EXPECT_FALSE(paused->child_pid.has_value());
    EXPECT_TRUE(test::process_ends_within(
        static_cast<std::uint32_t>(std::stoul(test::read_file(pid))), 1000ms));
    EXPECT_FALSE(fs::exists(folders::tmp_dir()));
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

}  // namespace
}  // namespace zv::job
