// A yt-dlp that exits while a process it started still holds its standard output and error: the
// job ends soon after yt-dlp does, with what it printed before, instead of when that process
// lets the pipes go.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "download/job_runner.h"
#include "support/fake_tool.h"
#include "support/job_harness.h"
#include "support/linux/shell_script.h"
#include "support/poll.h"
#include "support/process_table.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

using namespace std::chrono_literals;

class GrandchildHoldingThePipes : public ::testing::Test {
  protected:
    // A fake yt-dlp that starts a grandchild sleeping with its pipes (escaped from the process
    // group when `escape`), waits for it to note its pid, prints the title, runs `last_words`,
    // notes the moment it exits (nanoseconds since the epoch) and exits with `exit_code`.
    void use_fake(bool escape, const std::string& last_words, int exit_code) {
        home_.use_fake_ytdlp(
            std::string(test::kFindFolders) + std::string(escape ? "setsid " : "") +
            "sh -c 'echo $$ > " + quoted(pid_file_) + "; exec sleep 60' &\nwhile [ ! -s " +
            quoted(pid_file_) + " ]; do sleep 0.01; done\necho '__T__\"Titre\"'\n" + last_words +
            "date +%s%N > " + quoted(exited_file_) + "\nexit " + std::to_string(exit_code) + "\n");
    }

    static std::string quoted(const std::filesystem::path& path) {
        return test::shell_quoted(path.string());
    }

    // Seconds from the fake's exit to now.
    double seconds_since_exit() const {
        const long long exited = std::stoll(test::read_file(exited_file_));
        const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        return static_cast<double>(now - exited) / 1e9;
    }

    test::TestDataHome home_;
    test::TempDir out_{"zv-out"};
    test::TempDir notes_{"zv-notes"};
    const std::filesystem::path pid_file_ = notes_.path() / "grandchild.pid";
    const std::filesystem::path exited_file_ = notes_.path() / "exited";
};

TEST_F(GrandchildHoldingThePipes, TheJobEndsWithWhatYtDlpPrintedAndTheGrandchildWithIt) {
    const std::filesystem::path file = out_.path() / "Titre.mp4";
    struct Case {
        const char* name;
        bool escape;  // the grandchild left the process group, out of the job's reach
        std::string last_words;
        int exit_code;  // 0: done with the file, else failed with the classified error
    };
    const std::string failing =
        "echo 'ERROR: [generic] Unable to download webpage: HTTP Error 404: Not Found' >&2\n";
    const std::string delivering =
        "printf video > \"$out/Titre.mp4\"\necho \"__F__\\\"$out/Titre.mp4\\\"\"\n";
    const Case cases[] = {
        {"error line, grandchild in the group", false, failing, 1},
        {"file line, grandchild in the group", false, delivering, 0},
        {"error line, grandchild escaped", true, failing, 1},
        {"file line, grandchild escaped", true, delivering, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(pid_file_);
        std::filesystem::remove(file);
        use_fake(c.escape, c.last_words, c.exit_code);
        // Well above the grace the job gives the pipes, so that a busy machine cannot fail it.
        test::JobRun run = test::run_job_to_end("https://example.invalid/v", out_.path(),
                                                OutputFormat::Mp4, {}, 30s);
        ASSERT_TRUE(run.finished) << "the job waited for the grandchild";
        const double seconds = seconds_since_exit();
        std::printf("[ measured ] %s: the job ended %.2f s after yt-dlp exited\n", c.name, seconds);
        RecordProperty(c.escape ? "escaped_seconds" : "in_group_seconds", std::to_string(seconds));
        EXPECT_EQ(run.frames.back().video_title, "Titre");
        if (c.exit_code == 0) {
            const auto* done = std::get_if<Done>(&run.status);
            ASSERT_NE(done, nullptr) << run.status.index();
            EXPECT_EQ(done->final_path, file);
        } else {
            const auto* failed = std::get_if<Failed>(&run.status);
            ASSERT_NE(failed, nullptr) << run.status.index();
            EXPECT_EQ(failed->message, "VIDÉO OU PAGE INTROUVABLE");
        }
        const int grandchild = std::stoi(test::read_file(pid_file_));
        if (c.escape) {
            // Out of the job's reach on purpose: it still runs, and the test ends it.
            EXPECT_TRUE(test::is_running(grandchild));
            ::kill(grandchild, SIGKILL);
        }
        EXPECT_TRUE(test::eventually([&] { return !test::is_running(grandchild); }));
    }
}

}  // namespace
}  // namespace zv::job
