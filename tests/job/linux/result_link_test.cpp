// A link yt-dlp made in the job's own folder is no result, even where it points to a file: a
// link is what only a shell can make here.
#include <gtest/gtest.h>

#include "download/job_runner.h"
#include "support/job_harness.h"
#include "support/linux/shell_script.h"

namespace zv::job {
namespace {

TEST(ResultFile, ALinkYtDlpMadeToAFileOutsideIsNoResult) {
    test::TestDataHome home;
    const test::TempDir out("zv-out");
    test::write_file(out / "zv-out-name", "the user's");
    home.use_fake_ytdlp(std::string(test::kFindFolders) +
                        "ln -s /etc/passwd \"$out/a.mp4\"\necho \"__F__\\\"$out/a.mp4\\\"\"\n");
    const test::JobRun run = test::run_job_to_end("x", out.path(), OutputFormat::Mp4);
    EXPECT_EQ(test::failure_of(run), "FICHIER ANNONCÉ PAR YT-DLP INTROUVABLE");
    EXPECT_EQ(test::entries_of(out.path()), std::vector<std::string>{"zv-out-name"});
    EXPECT_EQ(test::read_file(out / "zv-out-name"), "the user's");
    EXPECT_FALSE(std::filesystem::exists(home.tmp()));
}

}  // namespace
}  // namespace zv::job
