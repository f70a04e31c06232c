// What real jobs leave in the user's folder: Debian's or a current yt-dlp and ffmpeg downloading
// from a server on 127.0.0.1 into a folder that already holds files.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "download/job_runner.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/linux/small_volume.h"
#include "support/media_server.h"
#include "support/poll.h"
#include "support/scoped_env.h"

namespace zv::job {
namespace {

using test::entries_of;
using test::probe_streams;

class UserFolder : public ::testing::Test {
  protected:
    UserFolder() { test::make_sample_mp4(media_ / "clip.mp4"); }

    // The file of a Done job, which lies in the user's folder.
    std::filesystem::path done_file(const test::JobRun& run) {
        std::filesystem::path file = test::done_file_of(run);
        if (!file.empty())
            EXPECT_EQ(file.parent_path(), out_.path());
        return file;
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

// The audio of an M4A source, encoded without its container repaired first: each file is whole
// and as long as its source.
TEST_F(UserFolder, AudioFromAnM4aSourceIsWholeAndOfItsLength) {
    test::make_sample_tone(media_ / "tone.m4a", 90);
    for (OutputFormat format : {OutputFormat::Mp3, OutputFormat::Wav}) {
        SCOPED_TRACE(format_label(format));
        const auto file =
            done_file(test::run_job_to_end(server_.url("tone.m4a"), out_.path(), format));
        ASSERT_FALSE(file.empty());
        EXPECT_NEAR(test::probe_duration(file), 90.0, 0.2);
        ASSERT_EQ(probe_streams(file).size(), 1u);
    }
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
    // Each file holds its own video (they differ in length; the tags make neither the source's
    // bytes).
    EXPECT_NEAR(test::probe_duration(out_ / "clip.mp4"), 4.0, 0.2);
    EXPECT_NEAR(test::probe_duration(out_ / "clip (2).mp4"), 2.0, 0.2);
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

// Two windows, one link, one folder on another volume than the data folder. Window B starts
// first and is held by the server; window A finishes the file meanwhile; then B finishes too and
// is cancelled while it copies its file across. B never touches A's file: whatever moment the
// cancel meets, the folder holds A's file, whole, and nothing else.
TEST_F(UserFolder, CancellingOneWindowLeavesTheOthersFile) {
    test::make_sample_tone(media_ / "tone.m4a", 300);
    test::ScopedEnv env;
    env.set("TMPDIR", "/dev/shm");
    test::TempDir shared("zv-out");
    std::atomic<bool> held{false};
    std::atomic<bool> pressed{false};
    test::JobRun b;
    std::thread window_b([&] {
        b = test::run_job_to_end(server_.url("held/tone.m4a"), shared.path(), OutputFormat::Wav,
                                 [&](const JobState& frame, SharedJob& job) {
                                     if (frame.stage == "AUDIO")
                                         held = true;
                                     // Its hidden copy shows once A's file is in place.
                                     const auto names = entries_of(shared.path());
                                     if (!pressed && names.size() == 2) {
                                         pressed = true;
                                         request_cancel(job);
                                     }
                                 });
    });
    const bool b_started = test::eventually([&] { return held.load(); }, std::chrono::seconds(60));
    test::JobRun a =
        test::run_job_to_end(server_.url("tone.m4a"), shared.path(), OutputFormat::Wav);
    server_.open_gate();
    window_b.join();
    ASSERT_TRUE(b_started);

    ASSERT_TRUE(std::holds_alternative<Done>(a.status));
    const auto file = shared / "tone.wav";
    EXPECT_EQ(std::get<Done>(a.status).final_path, file);
    EXPECT_TRUE(b.finished);
    if (const auto* done = std::get_if<Done>(&b.status))
        EXPECT_EQ(done->final_path, file) << "the same bytes are the same file";
    else
        EXPECT_TRUE(std::holds_alternative<Cancelled>(b.status)) << b.status.index();
    EXPECT_EQ(entries_of(shared.path()), std::vector<std::string>{"tone.wav"});
    const auto streams = probe_streams(file);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_TRUE(streams[0].codec.starts_with("pcm_"));
    // 300 s of 16-bit stereo at 48 kHz and its header.
    EXPECT_GT(std::filesystem::file_size(file), 300ull * 48000 * 2 * 2);
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// A data folder (and a user's folder) whose path holds "$HOME": yt-dlp expands variables in the
// paths it is given, and once downloaded into a second tree outside the data folder and failed
// without its ffmpeg. A single video and a list of links both end in the user's folder, and
// nothing appears beside the folder named "$HOME".
TEST_F(UserFolder, APathHoldingDollarHomeIsTakenAsItIs) {
    test::make_sample_mp4(media_ / "autre.mp4", 1);
    const test::TempDir root("zv-dollar");
    const std::filesystem::path parent = root / "$HOME" / "${HOME}";
    std::filesystem::create_directories(parent);
    const test::TestDataHome home(parent);
    const std::filesystem::path out = parent / "sortie";
    std::filesystem::create_directory(out);
    const std::string list = server_.url("clip.mp4") + "\n" + server_.url("autre.mp4");
    const test::JobRun one = test::run_job_to_end(server_.url("clip.mp4"), out, OutputFormat::Mp4);
    EXPECT_EQ(test::done_file_of(one), out / "clip.mp4");
    const test::JobRun two = test::run_job_to_end(list, out, OutputFormat::Mp3);
    EXPECT_TRUE(std::holds_alternative<Done>(two.status)) << failure_of(two);
    EXPECT_EQ(entries_of(out), (std::vector<std::string>{"autre.mp3", "clip.mp3", "clip.mp4"}));
    EXPECT_EQ(entries_of(root.path()), std::vector<std::string>{"$HOME"});
    EXPECT_EQ(entries_of(root / "$HOME"), std::vector<std::string>{"${HOME}"});
    EXPECT_FALSE(std::filesystem::exists(home.tmp()));
}

}  // namespace
}  // namespace zv::job
