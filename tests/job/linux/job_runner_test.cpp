// Jobs run for real: Debian's yt-dlp and ffmpeg downloading from a server on 127.0.0.1.
#include "download/job_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "download/job/cookie_browser.h"
#include "download/shared/text_format.h"
#include "download/tools/ytdlp_version.h"
#include "support/job_harness.h"
#include "support/linux/browser_profile.h"
#include "support/linux/sample_media.h"
#include "support/linux/tools_under_test.h"
#include "support/media_server.h"
#include "support/poll.h"

namespace zv::job {
namespace {

using test::entries_of;
using test::probe_format;
using test::probe_streams;

class RealJob : public ::testing::Test {
  protected:
    RealJob() { test::make_sample_mp4(media_ / "sample.mp4"); }

    test::TestDataHome home_;
    test::TempDir media_{"zv-media"};
    test::TempDir out_{"zv-out"};
    test::MediaServer server_{media_.path()};
};

// The file of a Done job, which must lie directly in `folder`; empty after a failed check.
std::filesystem::path done_file(const test::JobRun& run, const std::filesystem::path& folder) {
    EXPECT_TRUE(run.finished);
    const auto* done = std::get_if<Done>(&run.status);
    if (done == nullptr) {
        const auto* failed = std::get_if<Failed>(&run.status);
        ADD_FAILURE() << "not Done: "
                      << (failed ? failed->message
                                 : "status " + std::to_string(run.status.index()));
        return {};
    }
    EXPECT_TRUE(done->final_path.has_value());
    if (!done->final_path)
        return {};
    EXPECT_EQ(done->final_path->parent_path(), folder);
    EXPECT_TRUE(std::filesystem::is_regular_file(*done->final_path));
    return *done->final_path;
}

using test::failure_of;

class EachFormat : public RealJob, public ::testing::WithParamInterface<OutputFormat> {};

TEST_P(EachFormat, DirectLinkGivesAFileOfThatKind) {
    const OutputFormat format = GetParam();
    const auto folder = out_ / "files";
    test::JobRun run = test::run_job_to_end(server_.url("sample.mp4"), folder, format);
    const auto file = done_file(run, folder);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(entries_of(folder), std::vector<std::string>{file.filename().string()});
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));

    const auto streams = probe_streams(file);
    switch (format) {
        case OutputFormat::Mp4:
            EXPECT_EQ(file.extension(), ".mp4");
            ASSERT_EQ(streams.size(), 2u);
            EXPECT_EQ(streams[0].codec, "h264");
            EXPECT_EQ(streams[1].codec, "aac");
            break;
        case OutputFormat::Mp3:
            EXPECT_EQ(file.extension(), ".mp3");
            ASSERT_EQ(streams.size(), 1u);
            EXPECT_EQ(streams[0].codec, "mp3");
            EXPECT_NEAR(streams[0].bit_rate, 320000, 16000);
            break;
        case OutputFormat::Wav:
            EXPECT_EQ(file.extension(), ".wav");
            EXPECT_EQ(probe_format(file), "wav");
            ASSERT_EQ(streams.size(), 1u);
            EXPECT_TRUE(streams[0].codec.starts_with("pcm_")) << streams[0].codec;
            break;
        case OutputFormat::OriginalAudio:
            // The MP4's AAC track, in an M4A file of its own.
            EXPECT_EQ(file.extension(), ".m4a");
            ASSERT_EQ(streams.size(), 1u);
            EXPECT_EQ(streams[0].codec, "aac");
            break;
        default:
            ADD_FAILURE() << "no case for " << format_label(format);
    }
    // The title line arrived before the end; the bar was full or finalising at the end.
    EXPECT_EQ(run.frames.back().video_title, "sample");
    EXPECT_FALSE(run.frames.back().child_pid.has_value());
}

INSTANTIATE_TEST_SUITE_P(Formats, EachFormat,
                         ::testing::Values(OutputFormat::Mp4, OutputFormat::Mp3, OutputFormat::Wav,
                                           OutputFormat::OriginalAudio),
                         [](const auto& info) { return std::string(format_label(info.param)); });

TEST_F(RealJob, DashManifestShowsVideoThenAudioAndMergesBoth) {
    test::make_sample_dash(media_ / "dash");
    // Each fragment is answered after a pause, so every stage lasts long enough to be seen.
    test::JobRun run = test::run_job_to_end(server_.url("paced/dash/manifest.mpd"), out_.path(),
                                            OutputFormat::Mp4);
    const auto file = done_file(run, out_.path());
    ASSERT_FALSE(file.empty());

    const auto stages = test::stages_of(run);
    auto video = std::find(stages.begin(), stages.end(), "VIDÉO");
    ASSERT_NE(video, stages.end()) << ::testing::PrintToString(stages);
    EXPECT_NE(std::find(video, stages.end(), "AUDIO"), stages.end())
        << ::testing::PrintToString(stages);
    // The analysis can be too short for a frame to see it, but never comes after the video.
    EXPECT_EQ(std::find(video, stages.end(), "ANALYSE DU LIEN"), stages.end());

    float previous = 0.0f;
    for (const JobState& frame : run.frames) {
        EXPECT_GE(frame.progress, previous) << frame.stage << " " << frame.detail;
        previous = frame.progress;
    }
    EXPECT_GT(previous, 0.85f);

    const auto streams = probe_streams(file);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].type, "video");
    EXPECT_EQ(streams[1].type, "audio");
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// Half an hour of audio, from a page that gives its length and from the bare file's link, which
// gives none (its length is read from the file): once the download is in, the bar follows
// ffmpeg's encoding to MP3 and the detail gives the time left falling, with no second percentage.
TEST_F(RealJob, AnMp3EncodingMovesTheBarAndShowsItsTimeLeftFalling) {
    constexpr int kSeconds = 30 * 60;
    test::make_silent_flac(media_ / "long.flac", kSeconds);
    test::write_audio_page(media_ / "long.html", server_.url("long.flac"), kSeconds);
    for (const char* link : {"long.html", "long.flac"}) {
        SCOPED_TRACE(link);
        std::vector<JobState> converting;
        test::JobRun run = test::run_job_to_end(
            server_.url(link), out_ / link, OutputFormat::Mp3,
            [&](const JobState& frame, SharedJob&) {
                if (frame.stage == "FINALISATION" && !frame.indeterminate &&
                    frame.detail.starts_with("RESTE ") &&
                    (converting.empty() || converting.back().detail != frame.detail))
                    converting.push_back(frame);
            });
        EXPECT_EQ(done_file(run, out_ / link).extension(), ".mp3");
        ASSERT_GE(converting.size(), 2u) << "the conversion showed no figures";
        const auto left = [](const JobState& frame) { return frame.detail.substr(6); };
        bool time_fell = false;
        for (std::size_t i = 1; i < converting.size(); ++i) {
            const JobState& before = converting[i - 1];
            const JobState& now = converting[i];
            EXPECT_GE(now.progress, before.progress) << before.detail << " then " << now.detail;
            EXPECT_EQ(now.detail.find('%'), std::string::npos) << now.detail;
            // "0:07" after "0:12": the same width, so the text compares as the time does.
            if (left(now).size() == left(before).size())
                time_fell = time_fell || left(now) < left(before);
        }
        EXPECT_GT(converting.back().progress, converting.front().progress);
        EXPECT_TRUE(time_fell) << converting.front().detail << " … " << converting.back().detail;
        EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
    }
}

// yt-dlp knows the sizes of both streams from the manifest, as from YouTube's: every progress
// line shows their sum as the total, from the first one on, and the bar only moves forward.
TEST_F(RealJob, KnownSizesOfVideoAndAudioGiveOneTotalFromTheFirstLine) {
    const std::uintmax_t sum = test::make_sized_dash(media_ / "dash");
    const std::string total = " / " + format_size(static_cast<double>(sum));
    test::JobRun run = test::run_job_to_end(server_.url("slow/dash/sized.mpd"), out_.path(),
                                            OutputFormat::Mp4);
    const auto file = done_file(run, out_.path());
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(probe_streams(file).size(), 2u);

    std::vector<std::string> stages;
    float previous = 0.0f;
    for (const JobState& frame : run.frames) {
        EXPECT_GE(frame.progress, previous) << frame.stage << " " << frame.detail;
        previous = frame.progress;
        if (frame.stage != "VIDÉO" && frame.stage != "AUDIO")
            continue;
        if (stages.empty() || stages.back() != frame.stage)
            stages.push_back(frame.stage);
        const std::string sizes = frame.detail.substr(0, frame.detail.find(" \u00B7 "));
        EXPECT_TRUE(sizes.ends_with(total)) << frame.stage << " " << frame.detail;
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"VIDÉO", "AUDIO"}));
    EXPECT_FLOAT_EQ(previous, 1.0f);
}

TEST_F(RealJob, AStalledDownloadShowsItsSpeedFallToZeroWithinSeconds) {
    // The server sends the start of the file and then holds the rest back; yt-dlp prints nothing
    // meanwhile.
    using Clock = std::chrono::steady_clock;
    std::optional<JobState> flowing;  // the last frame while data came
    std::optional<JobState> stalled;
    std::optional<Clock::time_point> flowing_since;
    test::JobRun run = test::run_job_to_end(
        server_.url("stall/sample.mp4"), out_.path(), OutputFormat::Mp4,
        [&](const JobState& frame, SharedJob& job) {
            if (stalled || !frame.child_pid || frame.stage != "VIDÉO" || frame.detail.empty())
                return;
            if (flowing && frame.detail.ends_with(" 0 KO/S")) {
                stalled = frame;
                request_cancel(job);
                return;
            }
            flowing = frame;
            if (!flowing_since)
                flowing_since = Clock::now();
            // Far longer than a stall takes to show; yt-dlp itself gives up only after 20 s.
            if (Clock::now() - *flowing_since > std::chrono::seconds(12))
                request_cancel(job);
        });
    ASSERT_TRUE(flowing.has_value());
    ASSERT_TRUE(stalled.has_value()) << "still showing: " << flowing->detail;
    // The sizes stay, the speed is zero and the remaining time goes; the bar does not move.
    const std::string sizes = flowing->detail.substr(0, flowing->detail.find(" \u00B7 "));
    EXPECT_EQ(stalled->detail, sizes + " \u00B7 0 KO/S") << flowing->detail;
    EXPECT_EQ(stalled->progress, flowing->progress);
    EXPECT_FALSE(stalled->indeterminate);
    EXPECT_TRUE(std::holds_alternative<Cancelled>(run.status)) << run.status.index();
    EXPECT_TRUE(entries_of(out_.path()).empty());
}

// Two windows on one data folder: a quick job that ends while another one downloads takes only
// its own scratch files away, and the slow download completes. The server holds the slow one's
// fragments until the quick one has ended.
TEST_F(RealJob, AJobEndingBesideAnotherLeavesItsDownloadAlone) {
    test::make_sample_dash(media_ / "dash");
    std::atomic<bool> downloading{false};
    std::atomic<bool> slow_ended{false};
    test::JobRun slow;
    std::thread other_window([&] {
        slow = test::run_job_to_end(server_.url("held/dash/manifest.mpd"), out_ / "dash",
                                    OutputFormat::Mp4, [&](const JobState& frame, SharedJob&) {
                                        if (frame.stage == "VIDÉO")
                                            downloading = true;
                                    });
        slow_ended = true;
    });
    const bool started =
        test::eventually([&] { return downloading.load(); }, std::chrono::seconds(60));
    test::JobRun quick =
        test::run_job_to_end(server_.url("sample.mp4"), out_ / "mp3", OutputFormat::Mp3);
    const bool overlapped = !slow_ended;
    server_.open_gate();
    other_window.join();
    ASSERT_TRUE(started) << "the slow download never began";
    EXPECT_TRUE(overlapped) << "the quick job ended after the slow one";

    EXPECT_EQ(done_file(quick, out_ / "mp3").extension(), ".mp3");
    const auto file = done_file(slow, out_ / "dash");
    ASSERT_FALSE(file.empty());
    const auto streams = probe_streams(file);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].type, "video");
    EXPECT_EQ(streams[1].type, "audio");
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

TEST_F(RealJob, UnusualNamesAndBlanksAroundTheLink) {
    const std::string name = "Été café 🎵";
    std::filesystem::copy_file(media_ / "sample.mp4", media_ / (name + ".mp4"));
    const auto folder = out_ / "mes vidéos" / "dossier ñandú";
    test::JobRun run = test::run_job_to_end(" \t" + server_.url(name + ".mp4") + "  \n", folder,
                                            OutputFormat::Mp3);
    const auto file = done_file(run, folder);
    EXPECT_EQ(file.filename(), name + ".mp3");
    EXPECT_EQ(run.frames.back().video_title, name);
}

TEST_F(RealJob, FailuresGiveTheClassifiedMessages) {
    struct Case {
        std::string link;
        std::string message;
    };
    const Case cases[] = {
        {server_.url("missing.mp4"), "VIDÉO OU PAGE INTROUVABLE"},
        {"pas une adresse", "LIEN NON RECONNU"},
        // After "--" a leading dash is no option: yt-dlp judges it as a link.
        {"-f", "LIEN NON RECONNU"},
        {"--version", "LIEN NON RECONNU"},
    };
    for (const Case& c : cases) {
        test::JobRun run = test::run_job_to_end(c.link, out_.path(), OutputFormat::Mp4);
        EXPECT_EQ(failure_of(run), c.message) << c.link;
        EXPECT_FALSE(std::filesystem::exists(home_.tmp())) << c.link;
    }
    EXPECT_TRUE(entries_of(out_.path()).empty());
}

// The site refuses a visitor without its cookie. Once the user has chosen Firefox, yt-dlp reads
// the cookie from Firefox's own database and the same link gives the file; when that database
// is gone, the job says so and the choice is dropped for later jobs.
TEST_F(RealJob, TheBrowsersCookiesOpenWhatTheSiteRefusesWithout) {
    test::TempDir home{"zv-home"};
    test::ScopedEnv env;
    env.set("HOME", home.path().string()).unset("XDG_CONFIG_HOME");
    test::write_firefox_cookies(home / ".mozilla/firefox/abc.default-release", "zv", "pass");
    const std::string link = server_.url("cookie/sample.mp4");

    test::JobRun refused = test::run_job_to_end(link, out_.path(), OutputFormat::Mp4);
    EXPECT_EQ(failure_of(refused), "ACCÈS REFUSÉ PAR LE SITE (ERREUR 403)");

    remember_cookie_browser(*cookie_browser_named("firefox"));
    const auto folder = out_ / "files";
    test::JobRun run = test::run_job_to_end(link, folder, OutputFormat::Mp4);
    EXPECT_EQ(done_file(run, folder).filename(), "sample.mp4");
    EXPECT_TRUE(remembered_cookie_browser());

    std::filesystem::remove_all(home / ".mozilla");
    test::JobRun unreadable = test::run_job_to_end(link, out_.path(), OutputFormat::Mp4);
    EXPECT_EQ(failure_of(unreadable), "COOKIES DU NAVIGATEUR ILLISIBLES");
    EXPECT_FALSE(remembered_cookie_browser());
}

// Configuration files that yt-dlp would look for by location: in the home path, which is the
// output folder, and in the user's configuration folder. Each would run a command after the move.
TEST_F(RealJob, ConfigurationFilesOfTheFoldersRunNothing) {
    test::TempDir config{"zv-config"};
    test::TempDir marks{"zv-marks"};
    test::ScopedEnv env;
    env.set("XDG_CONFIG_HOME", config.path().string());
    const auto folder = out_ / "files";
    test::write_file(folder / "yt-dlp.conf",
                     "--exec \"touch " + (marks / "home").string() + "\"\n");
    test::write_file(config / "yt-dlp" / "config",
                     "--exec \"touch " + (marks / "user").string() + "\"\n");

    test::JobRun run = test::run_job_to_end(server_.url("sample.mp4"), folder, OutputFormat::Mp3);
    const auto file = done_file(run, folder);
    EXPECT_EQ(file.filename(), "sample.mp3");
    EXPECT_TRUE(entries_of(marks.path()).empty())
        << ::testing::PrintToString(entries_of(marks.path()));
}

// yt-dlp imports every plugin module of its configuration folders. Releases before 2024.10.22
// offer no way to stop that, and the program never runs one (a copy on PATH must be recent, an
// installed one is kept up to date); with them there is nothing to check.
TEST_F(RealJob, PluginsOfTheConfigurationFolderAreNotLoaded) {
    const tools::VersionAnswer version = tools::ask_ytdlp_release(
        test::ytdlp_under_test(), tools::kVersionAnswerLimit, [] { return false; });
    ASSERT_TRUE(version.released.has_value());
    using namespace std::chrono;
    if (*version.released < year_month_day{2024y / October / 22})
        GTEST_SKIP() << "this yt-dlp always loads plugins";

    test::TempDir config{"zv-config"};
    test::TempDir marks{"zv-marks"};
    test::ScopedEnv env;
    env.set("XDG_CONFIG_HOME", config.path().string());
    test::write_file(
        config / "yt-dlp/plugins/zv/yt_dlp_plugins/extractor/zv_mark.py",
        "open(" + ::testing::PrintToString((marks / "plugin").string()) + ", 'w').close()\n");

    test::JobRun run =
        test::run_job_to_end(server_.url("sample.mp4"), out_.path(), OutputFormat::Mp3);
    done_file(run, out_.path());
    EXPECT_TRUE(entries_of(marks.path()).empty());
}

// A page whose title holds line feeds followed by marker texts: printed as text, they would
// start marker lines of their own, a forged file and a full bar before the download.
TEST_F(RealJob, TitleCannotForgeMarkerLines) {
    test::write_file(media_ / "page.html",
                     "<!DOCTYPE html><html><head><meta property=\"og:title\" "
                     "content=\"Un&#10;__F__/etc/passwd&#10;__P__1|1|1|1|1\"></head>"
                     "<body><video src=\"sample.mp4\"></video></body></html>\n");
    test::JobRun run =
        test::run_job_to_end(server_.url("page.html"), out_.path(), OutputFormat::Mp4);
    const auto file = done_file(run, out_.path());
    ASSERT_FALSE(file.empty());
    // The page's one video is numbered after the page's title.
    const std::string title = "Un __F__/etc/passwd __P__1|1|1|1|1 (1)";
    EXPECT_EQ(run.frames.back().video_title, title);
    EXPECT_EQ(file.stem().string().find("Un __F__"), 0u) << file;
    // One file with both streams: never the audio stage that a restart after a full forged
    // line would bring, and no progress before the download.
    const auto stages = test::stages_of(run);
    EXPECT_EQ(std::find(stages.begin(), stages.end(), "AUDIO"), stages.end())
        << ::testing::PrintToString(stages);
    for (const JobState& frame : run.frames) {
        if (frame.stage == "ANALYSE DU LIEN") {
            EXPECT_EQ(frame.progress, 0.0f);
        }
    }
}

}  // namespace
}  // namespace zv::job
