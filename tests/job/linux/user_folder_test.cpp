// What real jobs leave in the user's folder: Debian's or a current yt-dlp and ffmpeg downloading
// from a server on 127.0.0.1 into a folder that already holds files.
#include <gtest/gtest.h>

#include "download/job/finished_file.h"
#include "download/job/job_runner.h"
#include "support/linux/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/linux/small_volume.h"
#include "support/media_server.h"

namespace zv::job {
namespace {

using test::entries_of;
using test::probe_streams;

class UserFolder : public ::testing::Test {
  protected:
    UserFolder() { test::make_sample_mp4(media_ / "clip.mp4"); }

    // The file of a Done job, which lies in the user's folder.
    std::filesystem::path done_file(const test::JobRun& run) {
        EXPECT_TRUE(run.finished);
        const auto* done = std::get_if<Done>(&run.status);
        if (done == nullptr || !done->final_path) {
            const auto* failed = std::get_if<Failed>(&run.status);
            ADD_FAILURE() << "no file: " << (failed ? failed->message : "");
            return {};
        }
        EXPECT_EQ(done->final_path->parent_path(), out_.path());
        return *done->final_path;
    }

    std::string failure_of(const test::JobRun& run) {
        EXPECT_TRUE(run.finished);
        const auto* failed = std::get_if<Failed>(&run.status);
        return failed ? failed->message : "(not Failed)";
    }

    test::TestDataHome home_;
    test::TempDir media_{"zv-media"};
    test::TempDir out_{"zv-out"};
    test::MediaServer server_{media_.path()};
};

// yt-dlp would take a finished file of the same name in its home path for its download, convert
// it and delete it: an MP3 after an MP4 of one link took the MP4 away.
TEST_F(UserFolder, EachFormatOfOneLinkKeepsTheOthers) {
    const std::string link = server_.url("clip.mp4");
    for (OutputFormat format : {OutputFormat::Mp4, OutputFormat::Mp3, OutputFormat::Wav})
        EXPECT_FALSE(done_file(test::run_job_to_end(link, out_.path(), format)).empty());
    EXPECT_EQ(entries_of(out_.path()),
              (std::vector<std::string>{"clip.mp3", "clip.mp4", "clip.wav"}));
    const auto mp4 = probe_streams(out_ / "clip.mp4");
    ASSERT_EQ(mp4.size(), 2u);
    EXPECT_EQ(mp4[0].codec, "h264");
    EXPECT_EQ(mp4[1].codec, "aac");
    ASSERT_EQ(probe_streams(out_ / "clip.mp3").size(), 1u);
    EXPECT_EQ(probe_streams(out_ / "clip.mp3")[0].codec, "mp3");
    ASSERT_EQ(probe_streams(out_ / "clip.wav").size(), 1u);
    EXPECT_TRUE(probe_streams(out_ / "clip.wav")[0].codec.starts_with("pcm_"));
}

// Two videos of one title each get a file; the same video again is the file it made before.
TEST_F(UserFolder, AnotherVideoOfTheSameTitleGetsAFileOfItsOwn) {
    std::filesystem::create_directory(media_ / "other");
    test::make_sample_mp4(media_ / "other" / "clip.mp4", 2);
    const std::string first = server_.url("clip.mp4");
    const std::string second = server_.url("other/clip.mp4");
    struct Step {
        const std::string& link;
        const char* file;
    };
    const Step steps[] = {{first, "clip.mp4"},
                          {second, "clip (2).mp4"},
                          {first, "clip.mp4"},
                          {second, "clip (2).mp4"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.link);
        const auto file =
            done_file(test::run_job_to_end(step.link, out_.path(), OutputFormat::Mp4));
        EXPECT_EQ(file.filename(), step.file);
    }
    EXPECT_EQ(entries_of(out_.path()), (std::vector<std::string>{"clip (2).mp4", "clip.mp4"}));
    EXPECT_EQ(test::read_file(out_ / "clip.mp4"), test::read_file(media_ / "clip.mp4"));
    EXPECT_EQ(test::read_file(out_ / "clip (2).mp4"), test::read_file(media_ / "other/clip.mp4"));
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// The user's folder lies on a volume too small for the file: the job fails, names that disk, and
// leaves nothing under the final name for a second run to take for a finished file.
TEST_F(UserFolder, AFullDiskLeavesNoCutFile) {
    const auto folder = out_ / "petit";
    std::filesystem::create_directory(folder);
    test::SmallVolume volume(folder, 64 * 1024);
    if (!volume.error().empty())
        GTEST_SKIP() << "no volume of our own: " << volume.error();
    test::write_file(folder / "ancien.txt", "already there");
    for (int run = 0; run < 2; ++run) {
        test::JobRun job = test::run_job_to_end(server_.url("clip.mp4"), folder, OutputFormat::Mp4);
        EXPECT_EQ(failure_of(job), "DISQUE PLEIN \u00B7 DOSSIER DE DESTINATION") << run;
        EXPECT_EQ(entries_of(folder), std::vector<std::string>{"ancien.txt"}) << run;
        EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
    }
    EXPECT_EQ(test::read_file(folder / "ancien.txt"), "already there");
}

// A page that lists two videos: told to fetch one video, yt-dlp would fetch both and the job
// report only the last. The job ends before the first download with what to do instead.
TEST_F(UserFolder, ALinkToSeveralVideosDownloadsNone) {
    test::make_sample_mp4(media_ / "other.mp4", 2);
    test::write_file(media_ / "list.html",
                     "<!DOCTYPE html><html><head><title>Liste</title></head><body>"
                     "<video src=\"clip.mp4\"></video><video src=\"other.mp4\"></video>"
                     "</body></html>\n");
    test::JobRun run =
        test::run_job_to_end(server_.url("list.html"), out_.path(), OutputFormat::Mp4);
    EXPECT_EQ(failure_of(run), kSeveralVideosMessage);
    EXPECT_TRUE(entries_of(out_.path()).empty());
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
    for (const JobState& frame : run.frames)
        EXPECT_EQ(frame.progress, 0.0f) << frame.stage;
}

}  // namespace
}  // namespace zv::job
