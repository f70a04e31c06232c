// A yt-dlp update made by one window's job while another window's job runs the version it
// replaces: real jobs, the real yt-dlp behind each unpacked version, and a download held at the
// media server's gate until the update is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/ytdlp_update.h"
#include "download/tools/ytdlp_version.h"
#include "support/https_server.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/linux/shell_script.h"
#include "support/linux/tools_under_test.h"
#include "support/media_server.h"
#include "support/progress_job.h"
#include "support/release_site.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class YtdlpUpdateJob : public ::testing::Test {
  protected:
    YtdlpUpdateJob() {
        env_.set("PATH", "/usr/bin:/bin");
        test::clear_proxy_variables(env_);
        test::make_sample_mp4(media_ / "sample.mp4");
        for (const char* folder : {"running", "updating", "next"})
            fs::create_directories(out_ / folder);
        // The tools as a first run leaves them, yt-dlp unpacked from the old release.
        fs::remove(home_.bin() / "yt-dlp");
        publish("old", kOld);
        test::ProgressJob job;
        auto tools = tools::ensure_tools(job, site_.source());
        EXPECT_TRUE(tools.ok()) << tools.error();
    }

    // A release of `version` whose executable notes each run in runs/<name> and then runs the
    // yt-dlp under test. A version folder's name decides which options the job hands over, so no
    // release is named newer than the real yt-dlp behind it (Debian's would refuse them).
    void publish(const std::string& name, const std::string& version) {
        site_.publish_ytdlp("printf '%s\\n' \"$0\" >> " +
                                test::shell_quoted((runs_ / name).string()) + "\nexec " +
                                test::shell_quoted(test::ytdlp_under_test().string()) + " \"$@\"\n",
                            version);
    }
    fs::path executable_of(const std::string& version) const {
        return home_.bin() / "yt-dlp-versions" / version / std::string(tools::YTDLP_EXECUTABLE);
    }
    // The executables that ran as the release `name`, one line a run.
    std::vector<std::string> runs_of(const std::string& name) const {
        return test::read_lines(runs_ / name);
    }
    test::JobRun run_job(const std::string& path, const fs::path& folder,
                         const test::FrameHook& hook = {}) {
        JobOptions options;
        options.tool_source = site_.source();
        return test::run_job_to_end(server_.url(path), folder, OutputFormat::Mp4, hook, 120s,
                                    options);
    }

    static constexpr const char* kOld = "2023.01.01";
    test::TestDataHome home_;
    test::ScopedEnv env_;
    test::TempDir media_{"zv-media"};
    test::TempDir out_{"zv-out"};
    test::TempDir runs_{"zv-runs"};
    test::MediaServer server_{media_.path()};
    test::ReleaseSite site_;
};

// The running job keeps its version to its end and ends Done with it; the job that updates and
// the next one run the new version, and the old folder is gone after the next setup.
TEST_F(YtdlpUpdateJob, AJobRunningTheOldVersionEndsDoneWhileTheNextJobsRunTheNew) {
    const std::string fresh =
        tools::ask_ytdlp_release(test::ytdlp_under_test(), 60s, [] { return false; }).version;
    ASSERT_GT(fresh, std::string(kOld));
    ASSERT_TRUE(fs::exists(executable_of(kOld)));
    std::optional<test::JobRun> updating;
    std::vector<std::string> old_runs_during_update;
    bool old_kept_during_update = false;
    const test::JobRun running =
        run_job("held/sample.mp4", out_ / "running", [&](const JobState& frame, SharedJob&) {
            if (updating || !frame.child_pid || frame.stage != "VID\u00C9O" || frame.detail.empty())
                return;
            // This job's yt-dlp is downloading, held at the gate: the other window's job comes
            // a day after the last check, and the latest release has changed.
            publish("new", fresh);
            tools::record_update_check(tools::WallClock::now() - 25h);
            const std::vector<std::string> before = runs_of("old");
            updating = run_job("sample.mp4", out_ / "updating");
            old_runs_during_update = runs_of("old");
            old_runs_during_update.erase(
                old_runs_during_update.begin(),
                old_runs_during_update.begin() + static_cast<long>(before.size()));
            old_kept_during_update = fs::exists(executable_of(kOld));
            server_.open_gate();
        });
    ASSERT_TRUE(updating.has_value()) << "the first job never downloaded";
    ASSERT_TRUE(updating->finished);
    EXPECT_TRUE(std::holds_alternative<Done>(updating->status)) << updating->status.index();
    const std::vector<std::string> stages = test::stages_of(*updating);
    EXPECT_NE(std::find(stages.begin(), stages.end(), "MISE \u00C0 JOUR YT-DLP"), stages.end());
    EXPECT_EQ(test::entries_of(out_ / "updating"), std::vector<std::string>{"sample.mp4"});
    EXPECT_TRUE(old_runs_during_update.empty()) << "the updating job ran the old version";
    EXPECT_TRUE(old_kept_during_update) << "the update removed the version a job runs";

    ASSERT_TRUE(running.finished);
    EXPECT_TRUE(std::holds_alternative<Done>(running.status)) << running.status.index();
    EXPECT_EQ(test::entries_of(out_ / "running"), std::vector<std::string>{"sample.mp4"});
    for (const std::string& ran : runs_of("old"))
        EXPECT_EQ(ran, executable_of(kOld).string());
    EXPECT_FALSE(runs_of("old").empty());

    const size_t new_runs = runs_of("new").size();
    EXPECT_GT(new_runs, 0u);
    const test::JobRun next = run_job("sample.mp4", out_ / "next");
    EXPECT_TRUE(std::holds_alternative<Done>(next.status)) << next.status.index();
    EXPECT_GT(runs_of("new").size(), new_runs);
    for (const std::string& ran : runs_of("new"))
        EXPECT_EQ(ran, executable_of(fresh).string());
    EXPECT_FALSE(fs::exists(executable_of(kOld).parent_path())) << "the old folder is left";
    EXPECT_EQ(test::entries_of(home_.bin() / "yt-dlp-versions"),
              (std::vector<std::string>{fresh, "current"}));
}

}  // namespace
}  // namespace zv::job
