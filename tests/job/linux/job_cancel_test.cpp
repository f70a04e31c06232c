// Cancelling a real yt-dlp job, and stopping it when the window closes. The cases of a tool that
// meets the cancel in ways the real one cannot show are in job_stand_in_test.cpp.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>

#include "download/job_runner.h"
#include "platform/process.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/media_server.h"
#include "support/poll.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

using test::entries_of;

class CancelJob : public ::testing::Test {
  protected:
    CancelJob() { test::make_sample_mp4(media_ / "sample.mp4"); }

    // A hook that asks once for a cancel as soon as yt-dlp reports progress, remembering the
    // child's process group. The links under "held/" never end by themselves: the server keeps
    // the rest of the file back, so the cancel always finds the download running.
    test::FrameHook cancel_when_downloading() {
        return [this](const JobState& frame, SharedJob& job) {
            if (!group_ && frame.child_pid && frame.stage == "VIDÉO" && !frame.detail.empty()) {
                group_ = frame.child_pid;
                request_cancel(job);
            }
        };
    }

    void expect_cancelled_and_clean(const test::JobRun& run) {
        EXPECT_TRUE(run.finished);
        EXPECT_TRUE(std::holds_alternative<Cancelled>(run.status)) << run.status.index();
        EXPECT_TRUE(entries_of(out_.path()).empty())
            << ::testing::PrintToString(entries_of(out_.path()));
        EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
        ASSERT_TRUE(group_.has_value());
        // The whole group, not only yt-dlp itself, is gone.
        EXPECT_TRUE(test::eventually([&] { return !platform::process_tree_exists(*group_); }));
    }

    test::TestDataHome home_;
    test::TempDir media_{"zv-media"};
    test::TempDir out_{"zv-out"};
    test::MediaServer server_{media_.path()};
    std::optional<std::uint32_t> group_;
};

TEST_F(CancelJob, WhileYtDlpDownloadsFromASlowServer) {
    test::JobRun run = test::run_job_to_end(server_.url("held/sample.mp4"), out_.path(),
                                            OutputFormat::Mp4, cancel_when_downloading());
    expect_cancelled_and_clean(run);
}

TEST_F(CancelJob, BeforeTheChildExistsEndsCancelledWithoutStartingIt) {
    // The worker is held back until the first frame has pressed cancel, so no child can exist
    // yet however loaded the machine is; the job's later threads start as usual.
    std::promise<void> pressed;
    std::shared_future<void> gate = pressed.get_future().share();
    JobOptions options = test::offline_job_options();
    auto launches = std::make_shared<int>(0);
    options.launch = [gate, launches](ThreadBody body) {
        if ((*launches)++ > 0)
            return start_detached_thread(std::move(body));
        return start_detached_thread([gate, body = std::move(body)]() mutable {
            gate.wait();
            body();
        });
    };
    std::optional<bool> pid_known_at_cancel;
    test::JobRun run = test::run_job_to_end(
        server_.url("sample.mp4"), out_.path(), OutputFormat::Mp3,
        [&](const JobState& frame, SharedJob& job) {
            if (pid_known_at_cancel)
                return;
            pid_known_at_cancel = frame.child_pid.has_value();
            request_cancel(job);
            pressed.set_value();
        },
        std::chrono::seconds(120), options);
    ASSERT_EQ(pid_known_at_cancel, false);
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(std::holds_alternative<Cancelled>(run.status)) << run.status.index();
    // The cancel is seen before yt-dlp would start: no child, nothing in the output folder.
    for (const JobState& frame : run.frames)
        EXPECT_FALSE(frame.child_pid.has_value());
    EXPECT_TRUE(entries_of(out_.path()).empty())
        << ::testing::PrintToString(entries_of(out_.path()));
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

TEST_F(CancelJob, PressedAsTheChildStartsEndsItBeforeItWritesAnything) {
    // The press lands at some moment around the start of yt-dlp: before its pid is published the
    // worker itself must end it, after that the press does. Several runs meet both moments.
    for (int attempt = 0; attempt < 8 && !HasFailure(); ++attempt) {
        bool pressed = false;
        test::JobRun run =
            test::run_job_to_end(server_.url("sample.mp4"), out_.path(), OutputFormat::Mp3,
                                 [&](const JobState& frame, SharedJob& job) {
                                     if (!pressed && frame.stage == "ANALYSE DU LIEN") {
                                         pressed = true;
                                         request_cancel(job);
                                     }
                                 });
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(run.finished);
        EXPECT_TRUE(std::holds_alternative<Cancelled>(run.status)) << run.status.index();
        EXPECT_TRUE(entries_of(out_.path()).empty())
            << "attempt " << attempt << ": " << ::testing::PrintToString(entries_of(out_.path()));
    }
}

TEST_F(CancelJob, RepeatedPressesEachEndTheTreeOrFindNothing) {
    int presses = 0;
    test::JobRun run =
        test::run_job_to_end(server_.url("held/sample.mp4"), out_.path(), OutputFormat::Mp4,
                             [&](const JobState& frame, SharedJob& job) {
                                 if (frame.child_pid && frame.stage == "VIDÉO" && presses < 3) {
                                     group_ = frame.child_pid;
                                     ++presses;
                                     request_cancel(job);
                                 }
                             });
    expect_cancelled_and_clean(run);
}

TEST_F(CancelJob, ThatCannotStartItsThreadForcesTheTreeDownAtOnce) {
    JobOptions refusing;
    refusing.launch = [](ThreadBody body) -> Status {
        (void)body;
        return Error{"Resource temporarily unavailable"};
    };
    test::JobRun run =
        test::run_job_to_end(server_.url("held/sample.mp4"), out_.path(), OutputFormat::Mp4,
                             [&](const JobState& frame, SharedJob& job) {
                                 if (!group_ && frame.child_pid && frame.stage == "VIDÉO") {
                                     group_ = frame.child_pid;
                                     request_cancel(job, refusing);
                                 }
                             });
    expect_cancelled_and_clean(run);
}

TEST_F(CancelJob, StopOnExitEndsTheRunningChildBeforeReturning) {
    bool stopped = false;
    test::JobRun run =
        test::run_job_to_end(server_.url("held/sample.mp4"), out_.path(), OutputFormat::Mp4,
                             [&](const JobState& frame, SharedJob& job) {
                                 if (!stopped && frame.child_pid && frame.stage == "VIDÉO") {
                                     group_ = frame.child_pid;
                                     stop_job_on_exit(job);
                                     stopped = true;
                                     // Every member got its signal before the return; only the
                                     // reaping is left.
                                     EXPECT_TRUE(job.snapshot().cancel_requested);
                                 }
                             });
    EXPECT_TRUE(stopped);
    expect_cancelled_and_clean(run);
}

// The job's folder and the output folder lie on two volumes, so the finished WAV is copied
// across. A cancel as soon as the copy shows in the output folder takes back that copy, and
// nothing is left under the final name.
TEST_F(CancelJob, DuringARealMoveBetweenVolumesLeavesNoCutFile) {
    test::make_sample_tone(media_ / "tone.m4a", 600);
    test::ScopedEnv env;
    env.set("TMPDIR", "/dev/shm");
    test::TempDir out("zv-out");
    // Ten minutes of 16-bit stereo at 48 kHz, without the header.
    constexpr std::uintmax_t kWavData = 600ull * 48000 * 2 * 2;
    std::uintmax_t held_at = kWavData;
    bool pressed = false;
    test::JobRun run = test::run_job_to_end(server_.url("tone.m4a"), out.path(), OutputFormat::Wav,
                                            [&](const JobState&, SharedJob& job) {
                                                // Read once: the copy may be gone by a second look.
                                                const auto entries = entries_of(out.path());
                                                if (pressed || entries.empty())
                                                    return;
                                                pressed = true;
                                                std::error_code error;
                                                held_at = std::filesystem::file_size(
                                                    out / entries.front(), error);
                                                request_cancel(job);
                                            });
    ASSERT_TRUE(pressed);
    if (held_at >= kWavData) {
        // Either the copy ended within one frame, or both folders are on one volume and the move
        // was a rename.
        GTEST_SKIP() << "the move was over before it could be held";
    }
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(std::holds_alternative<Cancelled>(run.status)) << run.status.index();
    EXPECT_TRUE(entries_of(out.path()).empty()) << ::testing::PrintToString(entries_of(out.path()));
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

}  // namespace
}  // namespace zv::job
