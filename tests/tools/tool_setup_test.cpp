#include <gtest/gtest.h>

#include <cstdlib>

#include <set>
#include <thread>

#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/ytdlp_update.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/fake_tool.h"
#include "support/folder_names.h"
#include "support/https_server.h"
#include "support/make_archive.h"
#include "support/poll.h"
#include "support/progress_job.h"
#include "support/release_site.h"
#include "support/running_program.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::write_executable;

const std::string ytdlp(YTDLP_NAME);
const std::string ffmpeg(FFMPEG_NAME);
const std::string ffprobe(FFPROBE_NAME);
const std::string deno(DENO_NAME);
const std::string archive(FFMPEG_ARCHIVE);
const std::string partial = fs::path(archive).replace_extension("part").string();

// The update check of the installed yt-dlp fails here (nothing listens at the source), which
// leaves the installed copy in use and only its headline in the record.
TEST_F(EnsureToolsFinding, UsesInstalledTools) {
    write_executable(bin() / ytdlp);
    write_executable(bin() / ffmpeg);
    write_executable(bin() / deno);
    write_executable(root_ / "path" / ytdlp);
    auto tools = ensure_tools(job_, nowhere());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, bin() / ytdlp);
    EXPECT_EQ(tools.value().ffmpeg_path, bin() / ffmpeg);
    EXPECT_EQ(tools.value().deno_path, bin() / deno);
    expect_only_the_check_shown(job_);
}

TEST_F(EnsureToolsFinding, UsesToolsOnPathWithoutCreatingTheDataFolder) {
    test::write_ytdlp_answering(root_ / "path" / ytdlp, test::ytdlp_version_days_ago(3));
    write_executable(root_ / "path" / ffmpeg);
    write_executable(root_ / "path" / deno);
    auto tools = ensure_tools(job_, nowhere());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, root_ / "path" / ytdlp);
    EXPECT_EQ(tools.value().ffmpeg_path, root_ / "path" / ffmpeg);
    EXPECT_EQ(tools.value().deno_path, root_ / "path" / deno);
    expect_only_the_check_shown(job_);
    EXPECT_FALSE(fs::exists(root_ / "data"));
}

TEST_F(EnsureToolsFinding, NeedsNoFfprobeBesideFfmpeg) {
    write_executable(bin() / ytdlp);
    write_executable(bin() / deno);
    write_executable(root_ / "path" / ffmpeg);
    auto tools = ensure_tools(job_, nowhere());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ffmpeg_path, root_ / "path" / ffmpeg);
    EXPECT_FALSE(fs::exists(root_ / "path" / ffprobe));
    expect_only_the_check_shown(job_);
}

// The program's own folder is the one its executable lies in, so this test copies the test
// program into a folder with the two tools beside it and runs itself there. In the copy,
// ZV_TOOLS_BESIDE names that folder and the checks run.
TEST_F(EnsureToolsFinding, PrefersToolsNextToTheProgram) {
    if (const char* beside = std::getenv("ZV_TOOLS_BESIDE")) {
        for (const std::string& tool : {ytdlp, ffmpeg, deno}) {
            write_executable(bin() / tool);
            write_executable(root_ / "path" / tool);
        }
        auto tools = ensure_tools(job_, nowhere());
        ASSERT_TRUE(tools.ok()) << tools.error();
        // Used as found: the one beside the program is neither asked its version nor checked.
        EXPECT_EQ(tools.value().ytdlp_path, fs::path(beside) / ytdlp);
        EXPECT_EQ(tools.value().ffmpeg_path, fs::path(beside) / ffmpeg);
        EXPECT_EQ(tools.value().deno_path, fs::path(beside) / deno);
        EXPECT_EQ(test::times_asked(fs::path(beside) / ytdlp), 0);
        EXPECT_FALSE(fs::exists(bin() / "yt-dlp.checked"));
        expect_untouched(job_);
        return;
    }
    const fs::path folder = root_ / "program";
    fs::create_directories(folder);
    const fs::path copy = folder / test::running_program().filename();
    fs::copy_file(test::running_program(), copy);
    test::write_ytdlp_answering(folder / ytdlp, "");
    write_executable(folder / ffmpeg);
    write_executable(folder / deno);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto child = platform::ChildProcess::start(
        {copy,
         {std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
         {{"ZV_TOOLS_BESIDE", folder.string()}}});
    ASSERT_TRUE(child.ok()) << child.error();
    const platform::FileDescriptor out = child.value().take_stdout();
    const platform::FileDescriptor err = child.value().take_stderr();
    std::cout << test::read_all(out) << test::read_all(err);
    auto status = child.value().wait();
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(status.value(), 0) << "the copy's own checks failed; its output is above";
}

// Only ffmpeg is missing: yt-dlp and Deno are in place and yt-dlp was checked just now.
void plant_all_but_ffmpeg(const fs::path& bin) {
    write_executable(bin / ytdlp);
    write_executable(bin / deno);
    record_update_check(WallClock::now());
}

// What earlier setups may have left in bin, and what the next one makes of it. An installation of
// ours leaves its work files only when it was stopped; an ffmpeg without them is used as found.
TEST_F(EnsureToolsSetup, ClearsWhatAnInterruptedFfmpegInstallLeft) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> left;
        std::string ffmpeg;   // afterwards
        std::string ffprobe;  // afterwards; empty: none
        bool downloads;
    };
    const Case cases[] = {
        {"ffmpeg alone beside its archive: an earlier build stopped between the two tools",
         {{ffmpeg, "old"}, {archive, "archive"}},
         "the ffmpeg",
         "the ffprobe",
         true},
        {"a complete pair beside the archive: stopped before the archive was deleted",
         {{ffmpeg, "mine"}, {ffprobe, "my probe"}, {archive, "archive"}},
         "mine",
         "my probe",
         false},
        {"tools still under their unpacking names",
         {{ffmpeg + ".unpacking", "half"}, {ffprobe + ".unpacking", "ha"}, {archive, "x"}},
         "the ffmpeg",
         "the ffprobe",
         true},
        {"a partial download", {{partial, "partial"}}, "the ffmpeg", "the ffprobe", true},
        {"an ffmpeg without ffprobe and nothing else", {{ffmpeg, "mine"}}, "mine", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(bin());
        plant_all_but_ffmpeg(bin());
        for (const auto& [name, bytes] : c.left)
            write_executable(bin() / name, bytes);
        const size_t before = requested().size();

        test::ProgressJob job;
        auto tools = ensure_tools(job, source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ffmpeg_path, bin() / ffmpeg);
        EXPECT_EQ(test::read_file(bin() / ffmpeg), c.ffmpeg);
        std::set<std::string> expected{ytdlp, "yt-dlp.checked", deno, ffmpeg};
        if (!c.ffprobe.empty()) {
            expected.insert(ffprobe);
            EXPECT_EQ(test::read_file(bin() / ffprobe), c.ffprobe);
        }
        EXPECT_EQ(names_in(bin()), expected);
        EXPECT_EQ(requested().size() - before, c.downloads ? test::ffmpeg_requests().size() : 0u);
    }
}

// The program is killed while it unpacks ffmpeg's archive, after ffmpeg and before ffprobe; the
// next setup completes the installation.
TEST_F(EnsureToolsFinding, AnFfmpegInstallKilledBetweenItsToolsIsCompletedByTheNextSetup) {
    if (ran_as_setup_copy(env_))
        return;
    // An ffprobe big enough that unpacking it takes a while.
    constexpr size_t kProbeSize = 64 << 20;
    test::write_file(root_ / "probe", std::string(kProbeSize, '\0'));
    test::ReleaseSite site;
    site.publish_ffmpeg(
        {test::ffmpeg_release_folder() + "/bin/" + ffmpeg + "=the ffmpeg",
         test::ffmpeg_release_folder() + "/bin/" + ffprobe + "=@" + (root_ / "probe").string()});
    plant_all_but_ffmpeg(bin());

    auto child = start_setup_copy(site, root_ / "data");
    ASSERT_TRUE(child.ok()) << child.error();
    // Whatever its name, a file in bin holds all of ffmpeg: ffprobe comes next.
    const bool between = test::eventually([&] { return holds_file_of(bin(), "the ffmpeg"); },
                                          std::chrono::seconds(60));
    platform::end_process_tree(child.value().pid(), std::chrono::milliseconds(0));
    (void)child.value().wait();
    ASSERT_TRUE(between) << "the setup never unpacked ffmpeg";
    EXPECT_FALSE(fs::exists(bin() / ffmpeg)) << "ffmpeg in place without its ffprobe";

    test::ProgressJob next;
    auto tools = ensure_tools(next, site.source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ffmpeg_path, bin() / ffmpeg);
    EXPECT_EQ(test::read_file(bin() / ffmpeg), "the ffmpeg");
    std::error_code error;
    EXPECT_EQ(fs::file_size(bin() / ffprobe, error), kProbeSize);
    EXPECT_EQ(names_in(bin()),
              (std::set<std::string>{ytdlp, "yt-dlp.checked", deno, ffmpeg, ffprobe}));
}

}  // namespace
}  // namespace zv::tools
