#include <gtest/gtest.h>

#include <cstdlib>

#include "download/tools/tool_paths.h"
#include "support/child_process.h"
#include "support/fake_tool.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::write_executable;

// Found tools are used where they lie: no step shows, nothing is written to the record.
void expect_untouched(const job::SharedJob& job) {
    const job::JobState state = job.snapshot();
    EXPECT_EQ(state.stage, "");
    EXPECT_EQ(state.detail, "");
    EXPECT_EQ(state.progress, 0.0f);
    EXPECT_FALSE(state.indeterminate);
}

class EnsureToolsFinding : public ::testing::Test {
  protected:
    EnsureToolsFinding() {
        env_.set("XDG_DATA_HOME", (root_ / "data").string())
            .set("PATH", (root_ / "path").string())
            .unset("TVD_FORCE_SETUP");
    }
    fs::path bin() const { return root_ / "data/ZovezaVorarovero/bin"; }

    // Any download attempt fails at once: nothing listens there.
    ToolSource nowhere() const { return {"https://127.0.0.1:1", root_ / "no-ca.pem"}; }

    test::TempDir root_;
    test::ScopedEnv env_;
    job::SharedJob job_;
};

TEST_F(EnsureToolsFinding, UsesInstalledTools) {
    write_executable(bin() / "yt-dlp");
    write_executable(bin() / "ffmpeg");
    write_executable(root_ / "path/yt-dlp");
    auto tools = ensure_tools(job_, nowhere());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, bin() / "yt-dlp");
    EXPECT_EQ(tools.value().ffmpeg_path, bin() / "ffmpeg");
    expect_untouched(job_);
}

TEST_F(EnsureToolsFinding, UsesToolsOnPathWithoutCreatingTheDataFolder) {
    write_executable(root_ / "path/yt-dlp");
    write_executable(root_ / "path/ffmpeg");
    auto tools = ensure_tools(job_, nowhere());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, root_ / "path/yt-dlp");
    EXPECT_EQ(tools.value().ffmpeg_path, root_ / "path/ffmpeg");
    expect_untouched(job_);
    EXPECT_FALSE(fs::exists(root_ / "data"));
}

TEST_F(EnsureToolsFinding, NeedsNoFfprobeBesideFfmpeg) {
    write_executable(bin() / "yt-dlp");
    write_executable(root_ / "path/ffmpeg");
    auto tools = ensure_tools(job_, nowhere());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ffmpeg_path, root_ / "path/ffmpeg");
    EXPECT_FALSE(fs::exists(root_ / "path/ffprobe"));
    expect_untouched(job_);
}

// The program's own folder is the one /proc/self/exe lies in, so this test copies the test
// program into a folder with the two tools beside it and runs itself there. In the copy,
// ZV_TOOLS_BESIDE names that folder and the checks run.
TEST_F(EnsureToolsFinding, PrefersToolsNextToTheProgram) {
    if (const char* beside = std::getenv("ZV_TOOLS_BESIDE")) {
        write_executable(bin() / "yt-dlp");
        write_executable(bin() / "ffmpeg");
        write_executable(root_ / "path/yt-dlp");
        write_executable(root_ / "path/ffmpeg");
        auto tools = ensure_tools(job_, nowhere());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, fs::path(beside) / "yt-dlp");
        EXPECT_EQ(tools.value().ffmpeg_path, fs::path(beside) / "ffmpeg");
        expect_untouched(job_);
        return;
    }
    const fs::path folder = root_ / "program";
    fs::create_directories(folder);
    const fs::path copy = folder / "test_tools";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    write_executable(folder / "yt-dlp");
    write_executable(folder / "ffmpeg");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    test::ChildProcess child({copy.string(), std::string("--gtest_filter=") +
                                                 info->test_suite_name() + "." + info->name()},
                             {{"ZV_TOOLS_BESIDE", folder.string()}});
    while (auto line = child.read_line(std::chrono::seconds(120)))
        std::cout << *line << "\n";
    EXPECT_EQ(child.wait(), 0) << "the copy's own checks failed; its output is above";
}

}  // namespace
}  // namespace zv::tools
