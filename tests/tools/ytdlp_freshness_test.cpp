#include "download/tools/tool_setup.h"
#include "download/tools/ytdlp_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "download/tools/tool_names.h"
#include "download/tools/version_files.h"
#include "support/fake_tool.h"
#include "support/folder_names.h"
#include "support/held_lock.h"
#include "support/https_server.h"
#include "support/poll.h"
#include "support/program_permissions.h"
#include "support/progress_job.h"
#include "support/release_site.h"
#include "support/scoped_env.h"
#include "support/short_grace_floor.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The installed tools are in place, yt-dlp as a version unpacked earlier; what is left is the
// daily check of yt-dlp.
class YtdlpFreshness : public ::testing::Test {
  protected:
    YtdlpFreshness() {
        test::isolate_tool_search(env_, root_.path(), (root_ / "path").string());
        test::write_executable(ytdlp(), kOld);
        // Listed as an unpacking lists its files: this copy answers no version of its own.
        EXPECT_TRUE(write_version_files(old_version()).ok());
        record_current(std::string(64, '0'));
        test::write_executable(bin() / std::string(FFMPEG_NAME));
        test::write_executable(bin() / std::string(DENO_NAME));
    }
    fs::path bin() const { return root_ / "data/ZovezaVorarovero/bin"; }
    fs::path old_version() const { return bin() / "yt-dlp-versions/2025.01.01"; }
    fs::path ytdlp() const { return old_version() / std::string(YTDLP_EXECUTABLE); }
    // The old version as current, unpacked from an archive with this hash.
    void record_current(const std::string& sha256) const {
        test::write_file(bin() / "yt-dlp-versions/current", "2025.01.01 " + sha256 + "\n");
    }
    // The time of the last check as recorded, to the second.
    std::optional<WallClock::time_point> recorded() const { return last_update_check(); }

    Result<ToolPaths> run_setup(const ToolSource& source) { return ensure_tools(job_, source); }

    // Checks `recorded()` lies within the seconds around `before` .. now.
    void expect_recorded_since(WallClock::time_point before) const {
        const auto last = recorded();
        ASSERT_TRUE(last.has_value());
        EXPECT_GE(*last, std::chrono::floor<std::chrono::seconds>(before));
        EXPECT_LE(*last, WallClock::now());
    }

    static constexpr std::string_view kOld = "#!/bin/sh\necho old yt-dlp\n";
    test::TempDir root_;
    test::ScopedEnv env_;
    test::ReleaseSite site_;
    test::ProgressJob job_;
};

TEST_F(YtdlpFreshness, RecordsTheTimeOfACheckInAFileOfItsOwn) {
    EXPECT_EQ(recorded(), std::nullopt);
    const auto when = WallClock::time_point(std::chrono::seconds(1735689600));
    record_update_check(when);
    EXPECT_EQ(test::read_file(update_check_path()), "1735689600\n");
    EXPECT_EQ(recorded(), when);
    for (const char* text :
         {"", "\n", "soon\n", "1735689600x\n", "17356 89600\n", "-5\n", "9223372036854775807\n"}) {
        test::write_file(update_check_path(), text);
        EXPECT_EQ(recorded(), std::nullopt) << ::testing::PrintToString(text);
    }
}

TEST_F(YtdlpFreshness, SkipsTheCheckWithinADayAndMakesItAfter) {
    site_.publish_ytdlp(kOld);  // the installed copy is the latest
    record_current(test::sha256_hex(test::read_file(site_.ytdlp_asset())));
    const std::string config = "dir=/home/léa/Vidéos\nfmt=mp3\n";
    test::write_file(root_ / "data/ZovezaVorarovero/config.txt", config);

    record_update_check(WallClock::now() - 23h);
    auto skipped = run_setup(site_.source());
    ASSERT_TRUE(skipped.ok()) << skipped.error();
    EXPECT_TRUE(site_.requested().empty());

    struct Case {
        const char* name;
        WallClock::duration since;
    };
    const Case cases[] = {{"a day later", 25h}, {"a record from the future", -2h}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = site_.requested().size();
        const auto start = WallClock::now();
        record_update_check(start - c.since);
        test::ProgressJob job;
        auto checked = ensure_tools(job, site_.source());
        ASSERT_TRUE(checked.ok()) << checked.error();
        EXPECT_EQ(checked.value().ytdlp_path, ytdlp());
        // An unchanged list downloads nothing; the wait for it has its headline.
        EXPECT_EQ(site_.requested().size(), before + 1);
        EXPECT_EQ(site_.requested().back(), test::ytdlp_sums_request());
        EXPECT_EQ(test::read_file(ytdlp()), kOld);
        EXPECT_EQ(job.snapshot().stage, "V\u00C9RIFICATION YT-DLP");
        EXPECT_TRUE(job.snapshot().indeterminate);
        expect_recorded_since(start);
    }
    EXPECT_EQ(test::read_file(root_ / "data/ZovezaVorarovero/config.txt"), config);
}

TEST_F(YtdlpFreshness, AChangedListReplacesTheInstalledCopy) {
    site_.publish_ytdlp(test::StandIn().print("new yt-dlp\n"));
    const auto start = WallClock::now();
    auto tools = run_setup(site_.source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    // This job runs the new version already; the old one stays, as another job may run it.
    const fs::path fresh = bin() / "yt-dlp-versions" / site_.ytdlp_version() / YTDLP_EXECUTABLE;
    EXPECT_EQ(tools.value().ytdlp_path, fresh);
    EXPECT_EQ(site_.requested(), test::ytdlp_requests()) << "the list is fetched once";
    EXPECT_EQ(test::read_file(fresh), site_.ytdlp_bytes());
    EXPECT_EQ(fs::status(fresh).permissions(), test::PROGRAM_PERMISSIONS);
    EXPECT_EQ(test::read_file(ytdlp()), kOld);
    EXPECT_EQ(test::names_in(bin() / "yt-dlp-versions").count("release.part"), 0u);
    const job::JobState state = job_.snapshot();
    EXPECT_EQ(state.stage, "EXTRACTION YT-DLP");
    EXPECT_TRUE(state.detail.starts_with("NOUVELLE VERSION · ")) << state.detail;
    EXPECT_EQ(state.progress, 1.0f);
    expect_recorded_since(start);

    // Within the day nothing more is asked, and the old version, which no job holds, goes.
    test::ProgressJob next;
    auto again = ensure_tools(next, site_.source());
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again.value().ytdlp_path, fresh);
    EXPECT_EQ(site_.requested().size(), 2u);
    EXPECT_FALSE(fs::exists(old_version()));
}

// Another window's job runs the old version while this one updates: that job keeps its folder
// to its end, this one and the next run the new version, and the old folder goes once nobody
// holds it.
TEST_F(YtdlpFreshness, AnUpdateNeverRemovesTheVersionAnotherJobRuns) {
    record_update_check(WallClock::now());
    test::ProgressJob running;
    std::optional<Result<ToolPaths>> other = ensure_tools(running, site_.source());
    ASSERT_TRUE(other->ok()) << other->error();
    ASSERT_EQ(other->value().ytdlp_path, ytdlp());

    site_.publish_ytdlp(test::StandIn().print("new yt-dlp\n"));
    const fs::path fresh = bin() / "yt-dlp-versions" / site_.ytdlp_version() / YTDLP_EXECUTABLE;
    for (const char* name : {"the update", "a job after it"}) {
        SCOPED_TRACE(name);
        record_update_check(WallClock::now() - 25h);
        test::ProgressJob job;
        auto tools = ensure_tools(job, site_.source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, fresh);
        EXPECT_EQ(test::read_file(ytdlp()), kOld) << "the running job's copy is untouched";
    }
    other.reset();  // that job ends
    test::ProgressJob next;
    auto tools = ensure_tools(next, site_.source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, fresh);
    EXPECT_FALSE(fs::exists(old_version()));
}

// A job killed while it ran its version leaves its hold behind, which nobody locks any more: the
// next job's start removes it, while the hold of a job still running stays.
TEST_F(YtdlpFreshness, AKilledJobsHoldGoesAtTheNextJobsStart) {
    record_update_check(WallClock::now());
    const fs::path versions = bin() / "yt-dlp-versions";
    const fs::path killed = versions / "2025.01.01.hold.killed";
    const fs::path running = versions / "2025.01.01.hold.running";
    test::HeldLock dead(killed);
    dead.kill();
    test::HeldLock live(running);
    auto tools = run_setup(site_.source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, ytdlp());
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running));
    std::vector<std::string> holds;
    for (const auto& entry : fs::directory_iterator(versions))
        if (entry.path().filename().string().find(".hold.") != std::string::npos)
            holds.push_back(entry.path().filename().string());
    EXPECT_EQ(holds.size(), 2u) << "this job's own and the running one's";
}

// Whatever goes wrong, the installed copy stays in use and the job goes on; the next attempt
// comes a day later.
TEST_F(YtdlpFreshness, AFailedCheckOrUpdateKeepsTheInstalledCopy) {
    const test::StandIn latest = test::StandIn().print("new yt-dlp\n");
    const fs::path list = site_.ytdlp_release() / "SHA2-256SUMS";
    const std::string asset(YTDLP_ASSET);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        ToolSource source;
    };
    const ToolSource offline{"https://127.0.0.1:" + std::to_string(test::unused_port()),
                             site_.source().ca_file};
    const Case cases[] = {
        {"a hash that does not match",
         [&] {
             site_.publish_ytdlp(latest);
             test::write_file(list, test::sha256_hex("something else") + "  " + asset + "\n");
         },
         site_.source()},
        {"a download cut halfway",
         [&] {
             site_.publish_ytdlp(latest);
             site_.misbehave(site_.ytdlp_asset(), "drop=100000");
         },
         site_.source()},
        {"a download that trickles",
         [&] {
             site_.publish_ytdlp(latest);
             site_.misbehave(site_.ytdlp_asset(), "pace=2");
         },
         site_.source()},
        {"no list", [&] { fs::remove(list); }, site_.source()},
        {"no line for our asset",
         [&] {
             test::write_file(list, test::sha256_hex(latest.encoded()) + "  " + asset + ".zip\n");
         },
         site_.source()},
        {"no network", [] {}, offline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(update_check_path());
        c.arrange();
        const auto start = WallClock::now();
        test::ProgressJob job;
        auto tools = ensure_tools(job, c.source);
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, ytdlp());
        EXPECT_EQ(test::read_file(ytdlp()), kOld);
        EXPECT_EQ(fs::status(ytdlp()).permissions(), test::PROGRAM_PERMISSIONS);
        expect_recorded_since(start);
        site_.misbehave(site_.ytdlp_asset(), "");
    }
}

// The check is optional: a release host that accepts the request and then says nothing is given
// up under the rate floor, and the job goes on with the installed copy.
TEST_F(YtdlpFreshness, ASilentReleaseHostIsGivenUp) {
    site_.misbehave(site_.ytdlp_release() / "SHA2-256SUMS", "wait=600");
    const auto start = WallClock::now();
    tools::ToolSource quick = site_.source();
    quick.floor = test::SHORT_GRACE_FLOOR;
    const test::BoundedSetup setup = test::ensure_tools_within(job_, quick, 90s);
    ASSERT_TRUE(setup.result.has_value()) << "the job was still held after 90 s";
    ASSERT_TRUE(setup.result->ok()) << setup.result->error();
    EXPECT_EQ(setup.result->value().ytdlp_path, ytdlp());
    EXPECT_EQ(test::read_file(ytdlp()), kOld);
    EXPECT_NE(std::find(setup.stages.begin(), setup.stages.end(), "V\u00C9RIFICATION YT-DLP"),
              setup.stages.end());
    expect_recorded_since(start);
}

// A cancelled check counts as the day's check: the next job does not wait for it again.
TEST_F(YtdlpFreshness, ACancelDuringTheUpdateKeepsTheOldCopyAndRecordsTheCheck) {
    const auto start = WallClock::now();
    site_.publish_ytdlp(test::StandIn().print("new\n"));
    site_.misbehave(site_.ytdlp_asset(), "stall=20&after=4096");
    auto result = test::ensure_tools_cancelled_when(job_, site_.source(),
                                                    test::download_flowing("MISE À JOUR YT-DLP"));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
    EXPECT_EQ(test::read_file(ytdlp()), kOld);
    EXPECT_EQ(test::names_in(bin() / "yt-dlp-versions"),
              (std::set<std::string>{"2025.01.01", "current"}))
        << "no work file, and no hold once the job is over";
    expect_recorded_since(start);
}

}  // namespace
}  // namespace zv::tools
