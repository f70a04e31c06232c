// An antivirus holds a file it has just seen written while it scans it: the finished video's move
// into the user's folder waits for it, here held by another program without sharing until the
// test opens its gate, which it does when the move has been refused once.
#include <gtest/gtest.h>

#include <string>

#include "download/job/place/finished_file.h"
#include "download/shared/held_file_retry.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/stand_in.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

class HeldFile : public ::testing::Test {
  protected:
    HeldFile() {
        fs::create_directories(made_.parent_path());
        fs::create_directories(folders_.output);
        test::write_file(made_, "the video");
    }
    ~HeldFile() override {
        watch_held_file_retries({});
        set_held_file_patience(std::chrono::seconds(10));
        let_go();
    }

    void let_go() {
        test::write_file(gate_, "open");
        if (holder_)
            (void)holder_->wait();
        holder_.reset();
    }

    // Returns once another program holds the finished file; it lets go when the gate opens.
    void hold_the_file() {
        const fs::path program = dir_ / test::program_file_name("scanner");
        test::write_stand_in(
            program,
            test::StandIn().hold_open(made_).print("held\n").wait_for(gate_));
        auto started = platform::ChildProcess::start({program, {}, {}});
        ASSERT_TRUE(started.ok()) << started.error();
        holder_.emplace(std::move(started).value());
        const platform::FileDescriptor out = holder_->take_stdout();
        ASSERT_EQ(test::read_line(out), "held");
    }

    test::TempDir dir_{"zv-held"};
    fs::path gate_ = dir_ / "gate";
    JobFolders folders_{dir_ / "job" / "p", dir_ / "job" / "m", dir_ / "Vidéos"};
    // As yt-dlp leaves it: in the first video's own folder.
    fs::path made_ = folders_.made / VIDEO_FOLDER_SAMPLE / "Titre.mp4";
    SharedJob job_;
    std::optional<platform::ChildProcess> holder_;
};

TEST_F(HeldFile, TheMoveWaitsForTheHolderToLetGo) {
    hold_the_file();
    int refusals = 0;
    watch_held_file_retries([&](std::error_code) {
        if (++refusals == 1)
            test::write_file(gate_, "open");
    });
    const JobOutcome outcome = place_finished_file(std::nullopt, folders_, job_);
    ASSERT_TRUE(std::holds_alternative<Success>(outcome)) << std::get<Failure>(outcome).message;
    EXPECT_EQ(std::get<Success>(outcome).final_path, folders_.output / "Titre.mp4");
    EXPECT_EQ(test::read_file(folders_.output / "Titre.mp4"), "the video");
    EXPECT_GE(refusals, 1) << "the move was refused while the file was held";
}

TEST_F(HeldFile, AHolderThatOutlastsThePatienceIsNamedByItsCode) {
    hold_the_file();
    set_held_file_patience(std::chrono::milliseconds(0));
    const JobOutcome outcome = place_finished_file(std::nullopt, folders_, job_);
    ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
    EXPECT_EQ(std::get<Failure>(outcome).message,
              "FICHIER OUVERT DANS UN AUTRE PROGRAMME \u00B7 FERMEZ-LE ET R\u00C9ESSAYEZ");
    let_go();
    EXPECT_EQ(test::read_file(made_), "the video") << "nothing was lost";
}

}  // namespace
}  // namespace zv::job
