// Whole jobs on Windows with a stand-in yt-dlp.exe built by the same compiler: the job's command
// line reaches it, its marker lines are read from its pipes, its error line is classified, and
// a cancel ends it with the grandchild it started through the job object.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>

#include "download/job_runner.h"
#include "download/tools/ytdlp_update.h"
#include "platform/folders.h"
#include "platform/path_text.h"
#include "support/https_server.h"
#include "support/poll.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/windows/internet_settings.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class StandInJob : public ::testing::Test {
  protected:
    StandInJob() {
        env_.data_home(root_ / "local").set("PATH", "").unset("TVD_FORCE_SETUP");
        auto bin = platform::prepare_bin_dir();
        EXPECT_TRUE(bin) << bin.error();
        fs::copy_file(*platform::program_dir() / "zv_ytdlp_stand_in.exe",
                      bin.value() / "yt-dlp.exe");
        // Found as they are and never run by the job itself.
        for (const char* tool : {"ffmpeg.exe", "deno.exe"})
            test::write_file(bin.value() / tool, "");
        // Checked today: no update check reaches for the network.
        tools::record_update_check(tools::WallClock::now());
        fs::create_directories(out_);
        options_.tool_source.base_url = "https://localhost:1";
    }

    // Runs a job to its end; `cancel` presses the cancel once the stand-in's pid is known.
    JobOutcome run(const std::string& mode, bool cancel = false) {
        env_.set("ZV_STAND_IN_MODE", mode).set("ZV_STAND_IN_RECORD", platform::path_text(record_));
        SharedJobHandle job = make_shared_job();
        std::thread worker([&] {
            run_job({{"https://youtu.be/x"}, out_, OutputFormat::Mp4, job}, options_);
        });
        if (cancel) {
            EXPECT_TRUE(test::eventually([&] {
                return job->snapshot().child_pid.has_value() && fs::exists(record_);
            })) << "the stand-in never started its grandchild";
            request_cancel(*job, options_);
        }
        worker.join();
        return *job->snapshot().outcome;
    }

    test::TempDir root_{"zv-standin"};
    test::ScopedEnv env_;
    fs::path out_ = root_ / platform::path_from_text("Vidéos");
    const fs::path record_ = root_ / "grandchild.pid";
    JobOptions options_;
};

TEST_F(StandInJob, AFinishedFileEndsDone) {
    const JobOutcome outcome = run("done");
    const auto* done = std::get_if<Success>(&outcome);
    ASSERT_NE(done, nullptr) << std::get<Failure>(outcome).message;
    EXPECT_EQ(done->final_path, out_ / "Titre.mp4");
    EXPECT_TRUE(fs::is_regular_file(out_ / "Titre.mp4"));
    EXPECT_FALSE(fs::exists(platform::tmp_dir()));
}

// A folder past the old 260 characters: yt-dlp is handed it and the finished file moves into it.
TEST_F(StandInJob, AFolderPastTheOldPathLimitTakesTheFile) {
    while (out_.native().size() < 300)
        out_ /= platform::path_from_text("dossier très long " + std::string(20, 'x'));
    fs::create_directories(out_);
    const JobOutcome outcome = run("done");
    const auto* done = std::get_if<Success>(&outcome);
    ASSERT_NE(done, nullptr) << std::get<Failure>(outcome).message;
    EXPECT_EQ(done->final_path, out_ / "Titre.mp4");
    EXPECT_GT(done->final_path->native().size(), 300u);
    EXPECT_TRUE(fs::is_regular_file(out_ / "Titre.mp4"));
}

// Without a proxy variable, yt-dlp is handed the proxy the user's Internet settings give for the
// link, as the program's own downloads take it; an exception of the settings is handed over as a
// direct connection, so that yt-dlp reads no setting of its own.
TEST_F(StandInJob, HandsTheSystemProxyToYtdlp) {
    const fs::path arguments = root_ / "arguments.txt";
    env_.set("ZV_STAND_IN_ARGUMENTS", platform::path_text(arguments));
    test::clear_proxy_variables(env_);
    struct Case {
        test::InternetSettings settings;
        std::string variable;  // HTTPS_PROXY
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {test::manual_proxy("127.0.0.1:3128"), "", {"--proxy", "http://127.0.0.1:3128"}},
        {test::manual_proxy("127.0.0.1:3128", "*.be"), "", {"--proxy", ""}},
        {test::manual_proxy("127.0.0.1:3128"), "http://127.0.0.1:8080", {}},
        {{}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.proxy + " | " + c.settings.bypass + " | " + c.variable);
        fs::remove(out_ / "Titre.mp4");
        env_.set("HTTPS_PROXY", c.variable);
        const test::ScopedInternetSettings set(c.settings);
        const JobOutcome outcome = run("done");
        ASSERT_TRUE(std::holds_alternative<Success>(outcome)) << std::get<Failure>(outcome).message;
        const std::vector<std::string> lines = test::read_lines(arguments);
        const auto option = std::find(lines.begin(), lines.end(), "--proxy");
        const auto end = option + std::min<std::ptrdiff_t>(2, lines.end() - option);
        EXPECT_EQ(std::vector<std::string>(option, end), c.handed);
    }
}

TEST_F(StandInJob, AnErrorLineIsClassified) {
    const JobOutcome outcome = run("fail");
    ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
    EXPECT_EQ(std::get<Failure>(outcome).message, "VIDÉO OU PAGE INTROUVABLE");
}

TEST_F(StandInJob, ACancelEndsTheStandInAndItsGrandchildAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    const JobOutcome outcome = run("cancel", true);
    ASSERT_TRUE(std::holds_alternative<Failure>(outcome));
    EXPECT_EQ(std::get<Failure>(outcome).message, CANCEL_MARKER);
    const DWORD pid = static_cast<DWORD>(std::stoul(test::read_file(record_)));
    HANDLE grandchild = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (grandchild != nullptr) {
        EXPECT_EQ(WaitForSingleObject(grandchild, 1000), WAIT_OBJECT_0) << "the grandchild runs on";
        CloseHandle(grandchild);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);  // not the stand-in's minute
    EXPECT_FALSE(fs::exists(platform::tmp_dir()));
    EXPECT_TRUE(fs::is_empty(out_));
}

TEST_F(StandInJob, AGrandchildHoldingThePipesEndsWithTheJob) {
    struct Case {
        const char* mode;
        bool done;  // else failed with the classified error
    };
    for (const Case& c : {Case{"held-fail", false}, Case{"held-done", true}}) {
        SCOPED_TRACE(c.mode);
        fs::remove(record_);
        fs::remove(out_ / "Titre.mp4");
        const auto start = std::chrono::steady_clock::now();
        const JobOutcome outcome = run(c.mode);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("[ measured ] %s: the whole job took %.2f s\n", c.mode, took.count());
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
        const DWORD pid = static_cast<DWORD>(std::stoul(test::read_file(record_)));
        HANDLE grandchild = OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (grandchild != nullptr) {
            EXPECT_EQ(WaitForSingleObject(grandchild, 30000), WAIT_OBJECT_0)
                << "the grandchild runs on";
            CloseHandle(grandchild);
        }
    }
}

}  // namespace
}  // namespace zv::job
