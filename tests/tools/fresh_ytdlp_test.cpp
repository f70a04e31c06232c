// The first run of a yt-dlp just unpacked, which an antivirus may hold: a start it refuses while
// it scans the new program is tried again, and a first answer it delays past the limit keeps the
// unpacked release instead of downloading it again at every job.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "download/shared/held_file_retry.h"
#include "download/tools/tool_names.h"
#include "platform/start_refusal.h"
#include "support/held_code.h"
#include "support/progress_job.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

class FreshYtdlp : public EnsureToolsSetup {
  protected:
    ~FreshYtdlp() override {
        platform::refuse_process_starts_for_tests({}, 0, 0);
        job::watch_held_file_retries({});
        set_fresh_ytdlp_answer_limit(std::chrono::seconds(60));
        test::write_file(gate_, "open");
    }
    std::size_t ytdlp_downloads() const {
        const std::vector<std::string> all = requested();
        const std::string asset(YTDLP_ASSET);
        return static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [&](const auto& p) { return p.ends_with("/" + asset); }));
    }

    test::TempDir gates_{"zv-gates"};
    fs::path gate_ = gates_ / "answer";
};

TEST_F(FreshYtdlp, AStartRefusedWhileItIsScannedIsTriedAgain) {
    EXPECT_EQ(fresh_ytdlp_answer_limit(), std::chrono::seconds(60));
    platform::refuse_process_starts_for_tests(YTDLP_EXECUTABLE, test::held_file_code().value(), 2);
    int retries = 0;
    job::watch_held_file_retries([&](std::error_code) { ++retries; });
    auto tools = ensure_tools(job_, source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(retries, 2);
    ASSERT_TRUE(current_ytdlp());
    EXPECT_EQ(current_ytdlp()->folder, site_.ytdlp_version());
}

TEST_F(FreshYtdlp, AFirstAnswerPastTheLimitKeepsTheRelease) {
    site_.publish_ytdlp_stand_in(
        test::StandIn().when_asked_version().wait_for(gate_).print("2026.10.26\n").exit(0));
    set_fresh_ytdlp_answer_limit(std::chrono::milliseconds(200));
    auto tools = ensure_tools(job_, source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    ASSERT_TRUE(current_ytdlp());
    const std::string folder = current_ytdlp()->folder;
    EXPECT_EQ(folder, "unanswered-" + current_ytdlp()->sha256.substr(0, 12));
    EXPECT_EQ(tools.value().ytdlp_path, versions() / folder / YTDLP_EXECUTABLE);
    EXPECT_EQ(test::read_file(tools.value().ytdlp_path), site_.ytdlp_bytes());
    EXPECT_EQ(ytdlp_downloads(), 1u);

    test::ProgressJob next;
    auto again = ensure_tools(next, source());
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again.value().ytdlp_path, tools.value().ytdlp_path);
    EXPECT_EQ(ytdlp_downloads(), 1u) << "the kept release is not downloaded again";
}

// A quarantine that takes the installed executable away is reported once, in French; the next
// job installs the release again, instead of every job downloading it without a word.
TEST_F(FreshYtdlp, AToolThatVanishedAfterItsInstallIsReportedOnce) {
    auto tools = ensure_tools(job_, source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    fs::remove(tools.value().ytdlp_path);
    tools = Error{"released"};  // its hold goes too

    test::ProgressJob reported;
    auto vanished = ensure_tools(reported, source());
    ASSERT_FALSE(vanished.ok());
    // "YT-DLP A DISPARU …", "YT-DLP.EXE A DISPARU …" on Windows.
    EXPECT_TRUE(vanished.error().starts_with("YT-DLP")) << vanished.error();
    EXPECT_TRUE(
        vanished.error().ends_with(" A DISPARU \u00B7 V\u00C9RIFIEZ LA QUARANTAINE DE L'ANTIVIRUS"))
        << vanished.error();
    EXPECT_EQ(ytdlp_downloads(), 1u) << "nothing downloaded meanwhile";

    test::ProgressJob next;
    auto again = ensure_tools(next, source());
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(ytdlp_downloads(), 2u);
    EXPECT_TRUE(fs::exists(again.value().ytdlp_path));
}

}  // namespace
}  // namespace zv::tools
