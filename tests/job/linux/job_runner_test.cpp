// Jobs run for real: Debian's yt-dlp and ffmpeg downloading from a server on 127.0.0.1.
#include "download/job/job_runner.h"

#include <gtest/gtest.h>

#include "support/job_harness.h"
#include "support/media_server.h"
#include "support/sample_media.h"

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

std::string failure_of(const test::JobRun& run) {
    EXPECT_TRUE(run.finished);
    const auto* failed = std::get_if<Failed>(&run.status);
    return failed ? failed->message : "(not Failed)";
}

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
    }
    // The title line arrived before the end; the bar was full or finalising at the end.
    EXPECT_EQ(run.frames.back().video_title, "sample");
    EXPECT_FALSE(run.frames.back().child_pid.has_value());
}

INSTANTIATE_TEST_SUITE_P(Formats, EachFormat,
                         ::testing::Values(OutputFormat::Mp4, OutputFormat::Mp3, OutputFormat::Wav),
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
        {server_.url("missing.mp4"), "PAS DE CONNEXION INTERNET"},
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

}  // namespace
}  // namespace zv::job
