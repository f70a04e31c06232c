// Which yt-dlp a job runs when copies lie on PATH: only a recent one is taken from there.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/ytdlp_update.h"
#include "support/fake_tool.h"
#include "support/https_server.h"
#include "support/poll.h"
#include "support/progress_job.h"
#include "support/release_site.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::write_ytdlp_answering;

const std::string ytdlp(YTDLP_NAME);
const std::string ffmpeg(FFMPEG_NAME);
const std::string deno(DENO_NAME);

// Gives each test its own data home, a PATH of the two folders a and b, and a release site whose
// request log shows whether anything was downloaded. No yt-dlp is planted here, so each test
// decides which copies exist.
class YtdlpOnPath : public ::testing::Test {
  protected:
    YtdlpOnPath() {
        test::isolate_tool_search(env_, root_.path(),
                                  test::path_variable({root_ / "a", root_ / "b"}));
        // Only yt-dlp is in question: the other tools are found on PATH.
        test::write_executable(root_ / "b" / ffmpeg);
        test::write_executable(root_ / "b" / deno);
    }
    fs::path bin() const { return root_ / "data/ZovezaVorarovero/bin"; }
    // A source at a local port other than the site's, so an installation fails and the outcome
    // rests on the copies already on disk.
    ToolSource offline() const {
        return {"https://127.0.0.1:" + std::to_string(test::unused_port()), site_.source().ca_file};
    }

    // Members are destroyed in reverse order, so the site and the environment go before the folder
    // that PATH points into.
    test::TempDir root_;
    test::ScopedEnv env_;
    test::ReleaseSite site_;
};

TEST_F(YtdlpOnPath, PassesOverACopyThatIsTooOldOrCannotTell) {
    // A version years old, one a day past the 60 days that the next test still accepts, no answer
    // at all, and text without a date.
    const std::string answers[] = {"2023.03.04", test::ytdlp_version_days_ago(61), "",
                                   "yt-dlp version unknown"};
    int case_number = 0;
    for (const std::string& answer : answers) {
        SCOPED_TRACE(answer);
        // A folder of its own per case: each path is asked once per run.
        const fs::path folder = root_ / ("stale" + std::to_string(case_number++));
        // Folder b stays on PATH for ffmpeg and deno; it holds no yt-dlp, so the planted copy is
        // the only candidate.
        env_.set("PATH", test::path_variable({folder, root_ / "b"}));
        write_ytdlp_answering(folder / ytdlp, answer);
        // The case before installed yt-dlp here, and an installed copy is taken before PATH is
        // looked at.
        fs::remove_all(root_ / "data");
        // The site's log grows over all cases, so this count marks where the requests of this case
        // begin.
        const size_t before = site_.requested().size();
        test::ProgressJob job;
        auto tools = ensure_tools(job, site_.source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, test::current_ytdlp_executable());
        EXPECT_EQ(test::read_file(tools.value().ytdlp_path), site_.ytdlp_bytes());
        const std::vector<std::string> all = site_.requested();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  test::ytdlp_requests());
        // Exactly one: the copy was run and judged by its answer, not skipped unasked.
        EXPECT_EQ(test::times_asked(folder / ytdlp), 1);
    }
}

TEST_F(YtdlpOnPath, UsesARecentCopyAsItLies) {
    // Both ends of the accepted range; with the 61 days refused above, they pin the limit to the
    // day.
    for (int days : {0, 60}) {
        const fs::path folder = root_ / ("recent" + std::to_string(days));
        env_.set("PATH", test::path_variable({folder, root_ / "b"}));
        write_ytdlp_answering(folder / ytdlp, test::ytdlp_version_days_ago(days));
        test::ProgressJob job;
        auto tools = ensure_tools(job, site_.source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, folder / ytdlp) << days;
    }
    EXPECT_TRUE(site_.requested().empty());
    EXPECT_FALSE(fs::exists(root_ / "data"));
}

// The stale copy lies in the earlier folder, so taking the later one without a request shows that
// PATH is searched to its end before anything is downloaded.
TEST_F(YtdlpOnPath, GoesOnPastAStaleCopyToALaterFolder) {
    write_ytdlp_answering(root_ / "a" / ytdlp, "2023.03.04");
    write_ytdlp_answering(root_ / "b" / ytdlp, test::ytdlp_version_days_ago(2));
    test::ProgressJob job;
    auto tools = ensure_tools(job, site_.source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, root_ / "b" / ytdlp);
    EXPECT_TRUE(site_.requested().empty());
}

TEST_F(YtdlpOnPath, AsksEachCopyOncePerRun) {
    write_ytdlp_answering(root_ / "a" / ytdlp, "2023.03.04");
    write_ytdlp_answering(root_ / "b" / ytdlp, test::ytdlp_version_days_ago(2));
    // Nothing can be installed, so every job looks at PATH again.
    for (int job_number = 0; job_number < 3; ++job_number) {
        test::ProgressJob job;
        // Each round has a new job, so the single question counted below means that the answers
        // outlive a job.
        auto tools = ensure_tools(job, offline());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, root_ / "b" / ytdlp);
    }
    EXPECT_EQ(test::times_asked(root_ / "a" / ytdlp), 1);
    EXPECT_EQ(test::times_asked(root_ / "b" / ytdlp), 1);

    // Now only the stale copy is left. Its remembered answer still rules it out, and with no
    // source to install from, the setup fails rather than fall back on it.
    fs::remove(root_ / "b" / ytdlp);
    test::ProgressJob job;
    auto tools = ensure_tools(job, offline());
    ASSERT_FALSE(tools.ok()) << "the stale copy is still passed over";
    EXPECT_EQ(tools.error(), "PAS DE CONNEXION INTERNET · YT-DLP N'EST PAS ENCORE INSTALLÉ");
    EXPECT_EQ(test::times_asked(root_ / "a" / ytdlp), 1);
}

// Copies next to the program or in the data folder are used as found, however old.
TEST_F(YtdlpOnPath, NeverAsksTheInstalledCopy) {
    write_ytdlp_answering(bin() / ytdlp, "2023.03.04");
    // With a check recorded just now, the daily update check is not due, so the old copy stays
    // although the site could deliver another.
    record_update_check(WallClock::now());
    write_ytdlp_answering(root_ / "a" / ytdlp, test::ytdlp_version_days_ago(1));
    test::ProgressJob job;
    auto tools = ensure_tools(job, site_.source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, bin() / ytdlp);
    EXPECT_EQ(test::times_asked(bin() / ytdlp), 0);
    EXPECT_EQ(test::times_asked(root_ / "a" / ytdlp), 0);
}

TEST_F(YtdlpOnPath, ACancelWhileACopyAnswersEndsTheSetup) {
    // The version is recent enough to be accepted, but it comes only after a minute, which leaves
    // time to cancel during the wait.
    write_ytdlp_answering(root_ / "a" / ytdlp, test::ytdlp_version_days_ago(1),
                          test::StandIn().sleep_seconds(60));
    test::ProgressJob job;
    // The condition holds once the copy has noted that it was asked, so the cancel falls into its
    // sleep and not before its start.
    auto result = test::ensure_tools_cancelled_when(job, site_.source(), [&](const job::JobState&) {
        return test::times_asked(root_ / "a" / ytdlp) > 0;
    });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
    // A cancelled question must not pass for a stale copy, which would start a download and create
    // the data folder.
    EXPECT_TRUE(site_.requested().empty());
    EXPECT_FALSE(fs::exists(root_ / "data"));
}

}  // namespace
}  // namespace zv::tools
