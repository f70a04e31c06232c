// Windows of the program sharing one data folder: they take turns at the tools through a lock
// file beside bin, and a job that waited its turn finds what the other one installed.
#include "download/tools/install_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <set>
#include <thread>

#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/ytdlp_update.h"
#include "support/fake_tool.h"
#include "support/folder_names.h"
#include "support/held_lock.h"
#include "support/helper_script.h"
#include "support/poll.h"
#include "support/progress_job.h"
#include "support/release_site.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string ytdlp(YTDLP_NAME);
const std::string ffmpeg(FFMPEG_NAME);
const std::string ffprobe(FFPROBE_NAME);
const std::string deno(DENO_NAME);
const std::string archive(FFMPEG_ARCHIVE);

constexpr std::string_view kWaiting = "EN ATTENTE D'UNE AUTRE FENÊTRE";

class SharedInstall : public ::testing::Test {
  protected:
    SharedInstall() {
        test::isolate_tool_search(env_, root_.path(), (root_ / "path").string());
        fs::create_directories(data());
    }
    fs::path data() const { return root_ / "data/ZovezaVorarovero"; }
    fs::path bin() const { return data() / "bin"; }
    // What every window of the program locks before it changes bin.
    fs::path lock_file() const { return data() / "bin.lock"; }

    long times_requested(const std::string& path) const {
        const std::vector<std::string> all = site_.requested();
        return std::count(all.begin(), all.end(), path);
    }

    test::TempDir root_;
    test::ScopedEnv env_;
    test::ReleaseSite site_;
};

// What one job's setup gave, and the tools as they were the moment it returned.
struct Installed {
    std::optional<Result<ToolPaths>> result;
    std::string ytdlp, ffmpeg, ffprobe, deno;
};

TEST_F(SharedInstall, TwoFirstJobsInstallEachToolOnceAndBothGetItWhole) {
    // The first job's yt-dlp is held back until the other job has been seen waiting for it.
    const fs::path gate = root_ / "gate";
    site_.misbehave(site_.ytdlp_asset(), "gate=" + test::helper_path(gate));
    test::ProgressJob jobs[2];
    Installed installed[2];
    std::atomic<int> finished{0};
    // Both start at one signal. Not a std::latch: MinGW's GCC 12 library waits in it through an
    // atomic wait that can miss its wake-up under Wine, which left one worker waiting for ever.
    std::promise<void> go;
    const std::shared_future<void> start = go.get_future().share();
    std::vector<std::thread> workers;
    for (int i = 0; i < 2; ++i) {
        workers.emplace_back([&, i] {
            start.wait();
            installed[i].result.emplace(ensure_tools(jobs[i], site_.source()));
            if (installed[i].result->ok()) {
                const ToolPaths& paths = installed[i].result->value();
                installed[i].ytdlp = test::read_file(paths.ytdlp_path);
                installed[i].ffmpeg = test::read_file(paths.ffmpeg_path);
                installed[i].ffprobe = test::read_file(paths.ffmpeg_path.parent_path() / ffprobe);
                installed[i].deno = paths.deno_path ? test::read_file(*paths.deno_path) : "";
            }
            ++finished;
        });
    }
    go.set_value();
    const bool one_waited = test::eventually(
        [&] {
            return std::any_of(std::begin(jobs), std::end(jobs), [](test::ProgressJob& job) {
                return job.snapshot().detail == kWaiting;
            });
        },
        60s);
    test::write_file(gate, "");
    EXPECT_TRUE(test::eventually([&] { return finished == 2; }, 60s));
    for (std::thread& worker : workers)
        worker.join();

    for (const Installed& one : installed) {
        ASSERT_TRUE(one.result.has_value());
        ASSERT_TRUE(one.result->ok()) << one.result->error();
        // Compared whole but not printed: it is 300 kB.
        EXPECT_TRUE(one.ytdlp == site_.ytdlp_bytes()) << one.ytdlp.size() << " bytes";
        EXPECT_EQ(one.ffmpeg, "the ffmpeg");
        EXPECT_EQ(one.ffprobe, "the ffprobe");
        EXPECT_EQ(one.deno, "#!/bin/sh\necho deno\n");
    }
    EXPECT_TRUE(one_waited) << "the second job showed no wait";
    for (const auto& requests :
         {test::ytdlp_requests(), test::ffmpeg_requests(), test::deno_requests()}) {
        EXPECT_EQ(times_requested(requests.back()), 1) << requests.back();
    }
    EXPECT_EQ(test::names_in(bin()),
              (std::set<std::string>{"yt-dlp-versions", "yt-dlp.checked", ffmpeg, ffprobe, deno}));
}

TEST_F(SharedInstall, AJobWaitingForAnotherWindowCanBeCancelledThenInstallsOnceItIsGone) {
    test::HeldLock other(lock_file());
    test::ProgressJob job;
    auto result = test::ensure_tools_cancelled_when(
        job, site_.source(), [](const auto& state) { return state.detail == kWaiting; });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
    const job::JobState state = job.snapshot();
    EXPECT_EQ(state.stage, "INSTALLATION DES OUTILS");
    EXPECT_TRUE(state.indeterminate);
    EXPECT_TRUE(site_.requested().empty()) << "nothing is fetched while another window installs";

    // A window that crashed while installing holds nothing any more.
    other.kill();
    test::ProgressJob next;
    auto tools = ensure_tools(next, site_.source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_TRUE(test::read_file(tools.value().ytdlp_path) == site_.ytdlp_bytes());
}

// Work files beside a tool that is there belong to another window's running installation
// while the lock is held: the job neither waits for it nor touches them.
TEST_F(SharedInstall, AFoundToolIsUsedAsItIsWhileAnotherWindowWorksBesideIt) {
    for (const std::string& tool : {ytdlp, ffmpeg, ffprobe, deno})
        test::write_executable(bin() / tool);
    test::write_file(bin() / archive, "another window's archive");
    record_update_check(WallClock::now());
    test::HeldLock other(lock_file());

    test::ProgressJob job;
    std::atomic<bool> done{false};
    std::optional<Result<ToolPaths>> result;
    std::thread worker([&] {
        result.emplace(ensure_tools(job, site_.source()));
        done = true;
    });
    const bool prompt = test::eventually([&] { return done.load(); }, 10s);
    if (!prompt)
        job.with_lock([](job::JobState& state) { state.cancel_requested = true; });
    worker.join();
    ASSERT_TRUE(prompt) << "the job waited for the other window";
    ASSERT_TRUE(result->ok()) << result->error();
    EXPECT_EQ(result->value().ffmpeg_path, bin() / ffmpeg);
    EXPECT_EQ(test::read_file(bin() / archive), "another window's archive");
    EXPECT_EQ(job.snapshot().stage, "");

    // Once that window is gone, its archive is a leftover.
    other.kill();
    test::ProgressJob next;
    ASSERT_TRUE(ensure_tools(next, site_.source()).ok());
    EXPECT_FALSE(fs::exists(bin() / archive));
    EXPECT_TRUE(site_.requested().empty());
}

// The daily check of the installed yt-dlp replaces the file another window may be installing
// or updating: it is left to a later job rather than waited for.
TEST_F(SharedInstall, TheUpdateCheckStandsAsideWhileAnotherWindowHoldsTheTools) {
    test::write_executable(bin() / ytdlp, "#!/bin/sh\necho old\n");
    test::write_executable(bin() / ffmpeg);
    test::write_executable(bin() / deno);
    const WallClock::time_point long_ago = WallClock::now() - 48h;
    record_update_check(long_ago);
    test::HeldLock other(lock_file());

    test::ProgressJob job;
    auto tools = ensure_tools(job, site_.source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, bin() / ytdlp);
    EXPECT_TRUE(site_.requested().empty());
    EXPECT_TRUE(test::read_file(bin() / ytdlp) == "#!/bin/sh\necho old\n");
    ASSERT_TRUE(last_update_check().has_value());
    EXPECT_EQ(*last_update_check(), std::chrono::floor<std::chrono::seconds>(long_ago))
        << "the check is still due";

    other.kill();
    test::ProgressJob next;
    ASSERT_TRUE(ensure_tools(next, site_.source()).ok());
    EXPECT_EQ(site_.requested(), test::ytdlp_requests()) << "checked, then updated";
    EXPECT_TRUE(test::read_file(test::current_ytdlp_executable()) == site_.ytdlp_bytes());
}

}  // namespace
}  // namespace zv::tools
