// Whole jobs with the stand-in yt-dlp built by the same compiler: the job's command line reaches
// it, its marker lines are read from its pipes, its error line is classified, and a cancel ends
// it with the grandchild it started, on both systems.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "download/job_runner.h"
#include "download/shared/data_folders.h"
#include "download/shared/held_file_retry.h"
#include "download/tools/tool_names.h"
#include "platform/path_text.h"
#include "platform/start_refusal.h"
#include "support/held_code.h"
#include "support/job_harness.h"
#include "support/poll.h"
#include "support/process_end.h"
#include "support/stand_in.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::StandIn;

// Prints the title and two progress lines, writes the file into the folder yt-dlp was given
// and prints its file line, as a download that ends well does.
StandIn delivering() {
    return StandIn()
        .print("__T__\"Titre\"\n__P__5|10|NA|100|1\n__P__10|10|NA|100|0\n")
        .write("{out}/00001/Titre.mp4", "video")
        .print_file_line("{out}/00001/Titre.mp4");
}

StandIn failing() {
    return StandIn()
        .print_error("ERROR: [generic] Unable to download webpage: HTTP Error 404: Not Found\n")
        .exit(1);
}

class StandInJob : public ::testing::Test {
  protected:
    StandInJob() { fs::create_directories(out_); }

    // Runs a job of `links` to its end; `cancel` presses the cancel once the grandchild's pid is
    // known.
    JobOutcome run(const StandIn& steps, bool cancel = false,
                   std::vector<std::string> links = {"https://youtu.be/x"}) {
        home_.use_stand_in(steps);
        SharedJobHandle job = make_shared_job();
        const JobOptions options = test::offline_job_options();
        std::thread worker([&] {
            run_job({std::move(links), out_, OutputFormat::Mp4, job}, options);
        });
        if (cancel) {
            EXPECT_TRUE(test::eventually([&] {
                return job->snapshot().child_pid.has_value() && fs::exists(record_);
            })) << "the stand-in never started its grandchild";
            request_cancel(*job, options);
        }
        worker.join();
        return *job->snapshot().outcome;
    }

    std::uint32_t grandchild() const {
        return static_cast<std::uint32_t>(std::stoul(test::read_file(record_)));
    }

    test::TestDataHome home_;
    test::TempDir root_{"zv-standin"};
    fs::path out_ = root_ / platform::path_from_text("Vidéos");
    const fs::path record_ = root_ / "grandchild.pid";
};

TEST_F(StandInJob, AFinishedFileEndsDone) {
    const JobOutcome outcome = run(delivering());
    const auto* done = std::get_if<Success>(&outcome);
    ASSERT_NE(done, nullptr) << std::get<Failure>(outcome).message;
    EXPECT_EQ(done->final_path, out_ / "Titre.mp4");
    EXPECT_TRUE(fs::is_regular_file(out_ / "Titre.mp4"));
    EXPECT_FALSE(fs::exists(folders::tmp_dir()));
}

// A folder past Windows' old 260 characters: yt-dlp is handed it and the finished file moves
// into it.
TEST_F(StandInJob, AFolderPastTheOldPathLimitTakesTheFile) {
    while (out_.native().size() < 300)
        out_ /= platform::path_from_text("dossier très long " + std::string(20, 'x'));
    fs::create_directories(out_);
    const JobOutcome outcome = run(delivering());
    const auto* done = std::get_if<Success>(&outcome);
    ASSERT_NE(done, nullptr) << std::get<Failure>(outcome).message;
    EXPECT_EQ(done->final_path, out_ / "Titre.mp4");
    EXPECT_GT(done->final_path->native().size(), 300u);
    EXPECT_TRUE(fs::is_regular_file(out_ / "Titre.mp4"));
}

// More pasted links than a command line holds (32,767 characters on Windows, 2 MiB on Linux):
// every one reaches yt-dlp, in its order (Windows once cut the list where the line ended).
TEST_F(StandInJob, MoreLinksThanACommandLineHoldsAllReachTheTool) {
    std::vector<std::string> links;
    std::string expected;
    for (std::size_t bytes = 0; bytes < 2300 * 1024;) {
        links.push_back("https://www.example.com/watch?v=" + std::to_string(links.size()) +
                        "&list=" + std::string(60, 'L'));
        expected += links.back() + "\n";
        bytes += links.back().size() + 1;
    }
    const fs::path record = root_ / "links.txt";
    run(StandIn().record_links(record), false, links);
    ASSERT_TRUE(fs::exists(record)) << "the stand-in never ran";
    EXPECT_EQ(test::read_file(record), expected);
}

TEST_F(StandInJob, AnErrorLineIsClassified) {
    const JobOutcome outcome = run(failing());
    ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
    EXPECT_EQ(std::get<Failure>(outcome).message, "VIDÉO OU PAGE INTROUVABLE");
}

// A yt-dlp that an antivirus is scanning cannot be started for a moment: the job starts it again.
TEST_F(StandInJob, AStartRefusedWhileTheToolIsScannedIsTriedAgain) {
    platform::refuse_process_starts_for_tests(tools::YTDLP_NAME, test::held_file_code().value(), 2);
    int retries = 0;
    watch_held_file_retries([&](std::error_code) { ++retries; });
    const JobOutcome outcome = run(delivering());
    watch_held_file_retries({});
    platform::refuse_process_starts_for_tests({}, 0, 0);
    ASSERT_TRUE(std::holds_alternative<Success>(outcome)) << std::get<Failure>(outcome).message;
    EXPECT_EQ(retries, 2);
}

TEST_F(StandInJob, ACancelEndsTheStandInAndItsGrandchildAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    const JobOutcome outcome = run(
        StandIn().start_sleeping_child(record_).print("__T__\"Titre\"\n").sleep_seconds(60), true);
    EXPECT_TRUE(std::holds_alternative<Cancelled>(outcome));
    EXPECT_TRUE(test::process_ends_within(grandchild(), 1000ms)) << "the grandchild runs on";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);  // not the stand-in's minute
    EXPECT_FALSE(fs::exists(folders::tmp_dir()));
    EXPECT_TRUE(fs::is_empty(out_));
}

// A case the real tool cannot show: a grandchild that goes on after the polite stop (on Linux it
// ignores SIGTERM), holding the job's pipes or letting them go. The cancel still ends the tree.
TEST_F(StandInJob, ACancelEndsAGrandchildThatIgnoresThePoliteStop) {
    const fs::path child = root_ / "child.pid";
    for (const bool holds_the_pipes : {false, true}) {
        SCOPED_TRACE(holds_the_pipes ? "holding the pipes" : "letting them go");
        fs::remove(record_);
        const JobOutcome outcome = run(StandIn()
                                           .record_process_id(child)
                                           .meet_polite_stop(test::PoliteStop::Ignored)
                                           .start_sleeping_child(record_, holds_the_pipes)
                                           .meet_polite_stop(test::PoliteStop::Obeyed)
                                           .print("__T__\"Titre\"\n__P__10|100|NA|1000|9\n")
                                           .sleep_seconds(60),
                                       true);
        EXPECT_TRUE(std::holds_alternative<Cancelled>(outcome));
        EXPECT_TRUE(test::process_ends_within(grandchild(), 30000ms)) << "the grandchild runs on";
        const auto stand_in = static_cast<std::uint32_t>(std::stoul(test::read_file(child)));
        EXPECT_TRUE(test::process_ends_within(stand_in, 30000ms)) << "the stand-in runs on";
        EXPECT_FALSE(fs::exists(folders::tmp_dir()));
        EXPECT_TRUE(fs::is_empty(out_));
    }
}

// yt-dlp has made the file in the job's own folder and printed its line, and a cancel lands
// before the job put it in place: the user's folder stays as it was, whether the child is ended
// or (on Linux, where the polite stop is a signal it can answer) exits 0 as if it had finished.
TEST_F(StandInJob, ACancelAfterYtDlpMadeTheFileLeavesTheFolderAsItWas) {
    for (const test::PoliteStop how : {test::PoliteStop::ExitsZero, test::PoliteStop::Obeyed}) {
        SCOPED_TRACE(how == test::PoliteStop::ExitsZero ? "exits 0 anyway" : "ended");
        fs::remove(record_);
        // The cancel waits for record_ and a child's pid: the file line is out by then.
        const JobOutcome outcome = run(StandIn()
                                           .meet_polite_stop(how)
                                           .write("{out}/Titre.mp4", "video")
                                           .print_file_line("{out}/Titre.mp4")
                                           .write(platform::path_text(record_), "0")
                                           .sleep_seconds(60),
                                       true);
        EXPECT_TRUE(std::holds_alternative<Cancelled>(outcome));
        EXPECT_TRUE(fs::is_empty(out_)) << ::testing::PrintToString(test::entries_of(out_));
        EXPECT_FALSE(fs::exists(folders::tmp_dir()));
    }
}

TEST_F(StandInJob, AGrandchildHoldingThePipesEndsWithTheJob) {
    struct Case {
        const char* name;
        StandIn then;
        bool done;  // else failed with the classified error
    };
    for (const Case& c :
         {Case{"held-fail", failing(), false}, Case{"held-done", delivering(), true}}) {
        SCOPED_TRACE(c.name);
        fs::remove(record_);
        fs::remove(out_ / "Titre.mp4");
        const auto start = std::chrono::steady_clock::now();
        const JobOutcome outcome =
            run(StandIn().start_sleeping_child(record_, true).and_then(c.then));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("[ measured ] %s: the whole job took %.2f s\n", c.name, took.count());
        // Well above the grace the job gives the pipes, well below the grandchild's minute.
        EXPECT_LT(took, 30s) << "the job waited for the grandchild";
        if (c.done) {
            const auto* done = std::get_if<Success>(&outcome);
            ASSERT_NE(done, nullptr) << std::get<Failure>(outcome).message;
            EXPECT_EQ(done->final_path, out_ / "Titre.mp4");
        } else {
            ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
            EXPECT_EQ(std::get<Failure>(outcome).message, "VIDÉO OU PAGE INTROUVABLE");
        }
        EXPECT_TRUE(test::process_ends_within(grandchild(), 30000ms)) << "the grandchild runs on";
    }
}

}  // namespace
}  // namespace zv::job
