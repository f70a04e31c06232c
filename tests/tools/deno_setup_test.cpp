// Deno, the JavaScript runtime yt-dlp needs for YouTube: installed after ffmpeg when missing,
// and never a reason for the job to fail.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>

#include "download/tools/deno_archive.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/ytdlp_update.h"
#include "support/executable_file.h"
#include "support/folder_names.h"
#include "support/https_server.h"
#include "support/make_archive.h"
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
using test::names_in;

// The tools as this system names them ("deno.exe" on Windows).
const std::string deno(DENO_NAME);
const std::string ytdlp(YTDLP_NAME);
const std::string ffmpeg(FFMPEG_NAME);

// The nested entry comes before the root one in the first archive and after it in the second, so
// taking simply the first or the last entry of that name would fail one of the rounds.
TEST(ExtractDeno, TakesOnlyTheDenoAtTheArchiveRoot) {
    test::TempDir bin("zv-bin");
    test::ProgressJob job;
    for (const std::vector<std::string>& entries :
         {std::vector<std::string>{"bin/" + deno + "=nested", deno + "=root", "deno.d.ts=types"},
          std::vector<std::string>{deno + "=root", deno + "/=", "sub\\" + deno + "=nested"}}) {
        test::make_archive(bin / "deno.zip", "zip", entries);
        Status result = extract_deno(bin / "deno.zip", job);
        ASSERT_TRUE(result.ok()) << result.error();
        // The archive lay in this folder too, so this also shows that a successful extraction
        // removes it.
        EXPECT_EQ(names_in(bin.path()), std::set<std::string>{deno});
        EXPECT_EQ(test::read_file(bin / deno), "root");
        EXPECT_EQ(fs::status(bin / deno).permissions(), test::PROGRAM_PERMISSIONS);
        EXPECT_EQ(job.snapshot().stage, "EXTRACTION DENO");
        EXPECT_TRUE(job.snapshot().indeterminate);
        // Without this, the file of the first round could satisfy the checks of the second.
        fs::remove(bin / deno);
    }
    // With a nested deno alone the extraction fails, and the archive is removed all the same: it
    // was read to its end and holds nothing of use.
    test::make_archive(bin / "deno.zip", "zip", {"deno-x86_64/" + deno + "=nested"});
    Status missing = extract_deno(bin / "deno.zip", job);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "deno introuvable dans l'archive");
    EXPECT_TRUE(fs::is_empty(bin.path()));
}

// Starts each test with yt-dlp and ffmpeg in place and Deno alone missing, so that what
// ensure_tools downloads here is Deno.
class DenoSetup : public ::testing::Test {
  protected:
    DenoSetup() {
        test::isolate_tool_search(env_, root_.path(), (root_ / "path").string());
        test::write_executable(bin() / ytdlp);
        // Counts as an update check made just now, so that no yt-dlp request mixes with the Deno
        // requests counted below.
        record_update_check(WallClock::now());
        test::write_executable(bin() / ffmpeg);
    }
    fs::path bin() const { return root_ / "data/ZovezaVorarovero/bin"; }

    test::TempDir root_;
    test::ScopedEnv env_;
    test::ReleaseSite site_;
};

TEST_F(DenoSetup, AFailedInstallationLeavesTheJobWithoutDenoAndTheNextJobTriesAgain) {
    // Appends to the whole name, so "x.zip" gives "x.zip.sha256sum"; replacing the extension would
    // lose the ".zip".
    const fs::path sums = fs::path(site_.deno_asset()) += ".sha256sum";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string stage;  // the last one shown
    };
    // The stage tells how far the installation came: the first four cases fail before unpacking,
    // while the last has an archive that passes its checksum and fails in the extraction.
    const Case cases[] = {
        {"no archive", [&] { fs::remove(site_.deno_asset()); }, "INSTALLATION DENO"},
        {"no checksum file", [&] { fs::remove(sums); }, "INSTALLATION DENO"},
        {"a checksum that does not match",
         [&] { test::write_file(sums, test::sha256_hex("x") + "  deno.zip\n"); },
         "INSTALLATION DENO"},
        {"a cut download", [&] { site_.misbehave(site_.deno_asset(), "drop=10"); },
         "INSTALLATION DENO"},
        {"no deno at the root", [&] { site_.publish_deno({"deno-linux/" + deno + "=nested"}); },
         "EXTRACTION DENO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        test::ProgressJob job;
        auto tools = ensure_tools(job, site_.source());
        // The setup succeeds although Deno failed; the empty deno_path below is how the caller
        // learns of it.
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, bin() / ytdlp);
        EXPECT_EQ(tools.value().ffmpeg_path, bin() / ffmpeg);
        EXPECT_EQ(tools.value().deno_path, std::nullopt);
        EXPECT_FALSE(fs::exists(bin() / deno));
        EXPECT_EQ(job.snapshot().stage, c.stage);

        // Repaired, the next job installs it.
        site_.misbehave(site_.deno_asset(), "");
        // Has to bring back both the archive and its checksum file, since the cases above remove
        // or overwrite one or the other.
        site_.publish_deno({deno + "=the deno"});
        test::ProgressJob next;
        const size_t before = site_.requested().size();
        auto again = ensure_tools(next, site_.source());
        ASSERT_TRUE(again.ok()) << again.error();
        EXPECT_EQ(again.value().deno_path, bin() / deno);
        EXPECT_EQ(test::read_file(bin() / deno), "the deno");
        // The checksum file and the archive; yt-dlp and ffmpeg are in place and cost no request.
        EXPECT_EQ(site_.requested().size(), before + 2);
        // Makes Deno missing again, or the next case would find it installed and download nothing.
        fs::remove(bin() / deno);
    }
}

// Deno is optional: a download that stops bringing bytes is given up under the rate floor, and
// the job goes on without it.
TEST_F(DenoSetup, ASilentDownloadIsGivenUp) {
    // 300 KiB against the 4096 bytes sent before the stall, so the download is far from complete
    // when the bytes stop.
    test::write_file(root_ / "big-deno", test::some_bytes(300 * 1024));
    site_.publish_deno({deno + "=@" + (root_ / "big-deno").string()});
    site_.misbehave(site_.deno_asset(), "stall=600&after=4096");
    test::ProgressJob job;
    tools::ToolSource quick = site_.source();
    // A floor with a short grace lets the client give up well within the 90 seconds allowed below.
    quick.floor = test::SHORT_GRACE_FLOOR;
    const test::BoundedSetup setup =
        test::ensure_tools_within(job, quick, std::chrono::seconds(90));
    // An empty result means that the setup did not return in time; it has to be ruled out before
    // the result is read.
    ASSERT_TRUE(setup.result.has_value()) << "the job was still held after 90 s";
    ASSERT_TRUE(setup.result->ok()) << setup.result->error();
    EXPECT_EQ(setup.result->value().deno_path, std::nullopt);
    EXPECT_FALSE(fs::exists(bin() / deno));
}

TEST_F(DenoSetup, ACancelDuringItsDownloadEndsTheSetupCancelled) {
    test::write_file(root_ / "big-deno", test::some_bytes(300 * 1024));
    site_.publish_deno({deno + "=@" + (root_ / "big-deno").string()});
    site_.misbehave(site_.deno_asset(), "stall=20&after=4096");
    test::ProgressJob job;
    // Unlike the failures above, which the job survives without Deno, a cancel during this
    // optional download has to come out of ensure_tools as a cancelled result.
    auto result = test::ensure_tools_cancelled_when(job, site_.source(),
                                                    test::download_flowing("INSTALLATION DENO"));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
    // Neither the archive nor a partial file of it stays behind.
    EXPECT_EQ(names_in(bin()), (std::set<std::string>{ytdlp, "yt-dlp.checked", ffmpeg}));
}

}  // namespace
}  // namespace zv::tools
