// Jobs that install or refresh their tools first, from an HTTPS server laid out like the tools'
// hosting site. The yt-dlp it serves is a script that records how it was run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "download/job_runner.h"
#include "download/tools/tool_names.h"
#include "download/tools/ytdlp_update.h"
#include "platform/path_text.h"
#include "support/fake_tool.h"
#include "support/folder_names.h"
#include "support/https_server.h"
#include "support/job_harness.h"
#include "support/release_site.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::failure_of;

const std::string ytdlp(tools::YTDLP_NAME);
const std::string ffmpeg(tools::FFMPEG_NAME);
const std::string ffprobe(tools::FFPROBE_NAME);
const std::string deno(tools::DENO_NAME);

// The stages of `order` that `seen` holds come in that order, each once.
void expect_in_order(const std::vector<std::string>& seen, const std::vector<std::string>& order) {
    // Each seen stage becomes its index in `order`; stages that `order` does not name are skipped.
    std::vector<long> positions;
    for (const std::string& stage : seen) {
        const auto found = std::find(order.begin(), order.end(), stage);
        if (found != order.end())
            positions.push_back(found - order.begin());
    }
    // Finds a neighbouring pair where the left index is not below the right one, which is a repeat
    // or a step back. Indexes 0, 1 pass; 0, 1, 0 and 0, 0 fail. A stage that never came is not
    // noticed here.
    EXPECT_EQ(std::adjacent_find(positions.begin(), positions.end(), std::greater_equal<>()),
              positions.end())
        << ::testing::PrintToString(seen);
}

// Gives each test its own data home, output folder and release site, with a yt-dlp on the site
// that prints a title and writes down the PATH it was given. Tests then change the site or fill
// bin() before calling run_job().
class JobSetup : public ::testing::Test {
  protected:
    JobSetup() {
        env_.data_home(data_.path());
        // Debian's tools on PATH do not count: everything is installed from the site.
        env_.set("ZV_FORCE_SETUP", "");
        test::clear_proxy_variables(env_);
        site_.publish_ytdlp(
            test::StandIn().print("__T__\"Titre\"\n").record_variable("PATH", path_seen()));
        // Each checksum file is answered after a pause, so every download's stage is seen.
        for (const fs::path& sums :
             {site_.ytdlp_release() / "SHA2-256SUMS", site_.ffmpeg_release() / "checksums.sha256",
              fs::path(site_.deno_asset()) += ".sha256sum"}) {
            site_.misbehave(sums, "wait=0.2");
        }
    }
    fs::path bin() const { return data_ / "ZovezaVorarovero/bin"; }
    // Written by the published yt-dlp when it runs, so its presence also tells whether that yt-dlp
    // was started at all.
    fs::path path_seen() const { return out_ / "path-seen"; }
    JobOptions options() const {
        JobOptions options;
        options.tool_source = site_.source();
        return options;
    }
    test::JobRun run_job(const test::FrameHook& hook = {}) {
        return test::run_job_to_end("https://example.invalid/v", out_ / "files", OutputFormat::Mp4,
                                    hook, 120s, options());
    }

    // Members are destroyed in reverse order, so the site and the environment go before the
    // folders they refer to.
    test::TempDir data_{"zv-data"};
    test::TempDir out_{"zv-out"};
    test::ScopedEnv env_;
    test::ReleaseSite site_;
};

// The three tools are fetched at once under one headline.
const std::vector<std::string> kFirstRunStages = {"INSTALLATION DES OUTILS", "ANALYSE DU LIEN"};

TEST_F(JobSetup, FirstJobInstallsTheThreeToolsAtOnceAndTheNextInstallsNothing) {
    test::JobRun first = run_job();
    ASSERT_TRUE(std::holds_alternative<Done>(first.status)) << failure_of(first);
    expect_in_order(test::stages_of(first), kFirstRunStages);
    // yt-dlp has no file of its own directly in bin(): it is kept under yt-dlp-versions, with the
    // time of the last check beside it.
    EXPECT_EQ(test::names_in(bin()),
              (std::set<std::string>{deno, ffmpeg, ffprobe, "yt-dlp-versions", "yt-dlp.checked"}));
    EXPECT_EQ(first.frames.back().video_title, "Titre");
    const std::string path = test::read_file(path_seen());
    // bin() has to come first on the PATH, so that yt-dlp finds the installed tools before others
    // of the same name.
    EXPECT_TRUE(path.starts_with(test::path_variable({bin(), ""}))) << path;

    // The count after the first job is the baseline; the second job must not add to it.
    const size_t requests = site_.requested().size();
    EXPECT_EQ(requests, 6u);
    test::JobRun second = run_job();
    ASSERT_TRUE(std::holds_alternative<Done>(second.status)) << failure_of(second);
    EXPECT_EQ(site_.requested().size(), requests);
    // The search stops before the last entry, because "ANALYSE DU LIEN" belongs to any job that
    // runs yt-dlp. Not finding a stage therefore returns end() - 1, not end().
    for (const std::string& stage : test::stages_of(second))
        EXPECT_EQ(std::find(kFirstRunStages.begin(), kFirstRunStages.end() - 1, stage),
                  kFirstRunStages.end() - 1)
            << stage;
}

TEST_F(JobSetup, ADenoThatCannotBeInstalledLeavesTheJobRunningToItsEnd) {
    // The other two tools stay available. The job has to reach Done without deno, while the setup
    // headline still shows that an install was tried.
    fs::remove(site_.deno_asset());
    test::JobRun run = run_job();
    ASSERT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);
    const std::vector<std::string> stages = test::stages_of(run);
    EXPECT_NE(std::find(stages.begin(), stages.end(), "INSTALLATION DES OUTILS"), stages.end());
    EXPECT_FALSE(fs::exists(bin() / deno));
    EXPECT_TRUE(fs::exists(path_seen())) << "yt-dlp ran";
}

TEST_F(JobSetup, ACancelDuringTheYtdlpUpdateEndsTheJobCancelledWithTheOldCopy) {
    const std::string old = "#!/bin/sh\nexit 0\n";
    // The old copy lies directly in bin(), outside yt-dlp-versions. With ffmpeg and deno in place
    // too, yt-dlp is the one tool left to fetch.
    test::write_executable(bin() / ytdlp, old);
    test::write_executable(bin() / ffmpeg);
    test::write_executable(bin() / deno);
    // A check two days old is past the one-day interval, so the job looks for an update before it
    // runs yt-dlp.
    tools::record_update_check(tools::WallClock::now() - 48h);
    // Long enough to stall after its first piece.
    site_.publish_ytdlp(test::read_file(site_.ytdlp_asset()) + test::some_bytes(200 * 1024));
    site_.misbehave(site_.ytdlp_asset(), "stall=20&after=4096");
    // The separator after "NOUVELLE VERSION" matters: the step's first line lacks it, and it
    // appears once bytes have arrived. The cancel thus falls in the middle of the download, not
    // before it.
    test::JobRun run = run_job([](const JobState& frame, SharedJob& job) {
        if (frame.stage == "MISE À JOUR YT-DLP" && frame.detail.starts_with("NOUVELLE VERSION · "))
            request_cancel(job);
    });
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(std::holds_alternative<Cancelled>(run.status)) << failure_of(run);
    EXPECT_EQ(test::read_file(bin() / ytdlp), old);
    // Neither a yt-dlp-versions folder nor a partial download may be left behind by the cancelled
    // update.
    EXPECT_EQ(test::names_in(bin()),
              (std::set<std::string>{deno, ffmpeg, ytdlp, "yt-dlp.checked"}));
    EXPECT_FALSE(fs::exists(path_seen())) << "yt-dlp never ran";
}

// A yt-dlp of ours that fails the way an outdated one does is checked at once instead of a day
// later; when the release is newer, the job runs once more with it, and only once.
TEST_F(JobSetup, AnOutdatedYtdlpIsCheckedAtOnceAndANewerOneTriedOnce) {
    const fs::path runs = out_ / "runs";
    // Builds a yt-dlp that adds its name to the runs file each time it is started, so that file
    // tells which release ran, in what order and how often. A non-zero exit code also prints the
    // 403 error that makes the job suspect an outdated copy.
    const auto stand_in = [&](std::string_view name, int exit_code) {
        test::StandIn steps;
        steps.append(platform::path_text(runs), std::string(name) + "\n");
        if (exit_code != 0)
            steps.print_error("ERROR: unable to download video data: HTTP Error 403: Forbidden\n");
        return steps.exit(exit_code);
    };
    const std::string forbidden = "LE SITE REFUSE D'ENVOYER LA VIDÉO (ERREUR 403)";
    struct Case {
        const char* name;
        test::StandIn release;
        std::string version;
        std::string message;  // empty: Done
        std::vector<std::string> runs;
    };
    const std::string old_version = "2025.01.01";
    // In the first two cases the old release fails, the newer one is installed and runs once,
    // whatever its result. In the last, the site offers the version already installed, so the
    // first failure is the answer and there is no second run.
    const Case cases[] = {
        {"a newer release that works", stand_in("new", 0), "2026.10.26", "", {"old", "new"}},
        {"a newer release that fails too",
         stand_in("new", 1),
         "2026.10.26",
         forbidden,
         {"old", "new"}},
        {"no newer release", stand_in("old", 1), old_version, forbidden, {"old"}},
    };
    test::write_executable(bin() / ffmpeg);
    test::write_executable(bin() / deno);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(runs);
        // The old release, unpacked and current as a setup leaves it.
        fs::remove_all(bin() / "yt-dlp-versions");
        // The old release must be published first: the two files written next take their bytes and
        // their checksum from what the site holds at that moment.
        site_.publish_ytdlp(stand_in("old", 1), old_version);
        test::write_executable(
            bin() / "yt-dlp-versions" / old_version / std::string(tools::YTDLP_EXECUTABLE),
            site_.ytdlp_bytes());
        // The file names the version in use and the SHA-256 of the published asset, not of the
        // unpacked executable.
        test::write_file(
            bin() / "yt-dlp-versions/current",
            old_version + " " + test::sha256_hex(test::read_file(site_.ytdlp_asset())) + "\n");
        // With a check recorded just now, none is due when the job starts; a check seen in this
        // job can come from the failure alone.
        tools::record_update_check(tools::WallClock::now());
        // Replaces the old release on the site after the installed copy was made from it.
        site_.publish_ytdlp(c.release, c.version);
        test::JobRun run = run_job();
        if (c.message.empty())
            EXPECT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);
        else
            EXPECT_EQ(failure_of(run), c.message);
        EXPECT_EQ(test::read_lines(runs), c.runs);
        EXPECT_EQ(test::read_file(test::current_ytdlp_executable()), site_.ytdlp_bytes());
        const std::vector<std::string> stages = test::stages_of(run);
        const auto update = std::find(stages.begin(), stages.end(), "MISE À JOUR YT-DLP");
        EXPECT_EQ(update != stages.end(), c.runs.size() == 2) << ::testing::PrintToString(stages);
        // A second run brings the job back to the link's analysis. Without one, the check that
        // found nothing newer is the last thing shown.
        EXPECT_EQ(stages.back(), c.runs.size() == 2 ? "ANALYSE DU LIEN" : "VÉRIFICATION YT-DLP");
    }
}

// Only the copy this program installed is updated behind the user's back.
TEST_F(JobSetup, AYtdlpFoundElsewhereIsNotChecked) {
    // The fixture's variable makes tools on the PATH not count; here the one on the PATH has to be
    // used.
    env_.unset("ZV_FORCE_SETUP");
    test::TempDir path{"zv-path"};
    // Answers a version question with a date one day back, and fails any other run with a format
    // error.
    test::write_stand_in(path / ytdlp,
                         test::StandIn()
                             .when_asked_version()
                             .print(test::ytdlp_version_days_ago(1) + "\n")
                             .exit(0)
                             .when_run()
                             .print_error("ERROR: [youtube] x: Requested format is not available\n")
                             .exit(1));
    test::write_executable(bin() / ffmpeg);
    test::write_executable(bin() / deno);
    env_.set("PATH", test::path_variable({path.path(), "/usr/bin", "/bin"}));
    const size_t before = site_.requested().size();
    test::JobRun run = run_job();
    EXPECT_EQ(failure_of(run), "FORMAT DEMANDÉ INDISPONIBLE");
    // An unchanged count shows that the failure led neither to a check nor to a download. ffmpeg
    // and deno were put in bin() so that they would not cause requests of their own.
    EXPECT_EQ(site_.requested().size(), before);
}

}  // namespace
}  // namespace zv::job
