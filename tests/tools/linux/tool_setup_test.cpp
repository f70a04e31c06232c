#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>

#include <set>
#include <thread>

#include "download/tools/tool_names.h"
#include "download/tools/tool_paths.h"
#include "download/tools/ytdlp_update.h"
#include "platform/command_output.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/folder_names.h"
#include "support/https_server.h"
#include "support/linux/fake_tool.h"
#include "support/make_archive.h"
#include "support/poll.h"
#include "support/release_site.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::names_in;
using test::write_executable;

// The update check of the installed yt-dlp fails here (nothing listens at the source), which
// leaves the installed copy in use and only its headline in the record.
TEST_F(EnsureToolsFinding, UsesInstalledTools) {
    write_executable(bin() / "yt-dlp");
    write_executable(bin() / "ffmpeg");
    write_executable(bin() / "deno");
    write_executable(root_ / "path/yt-dlp");
    auto tools = ensure_tools(job_, nowhere());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, bin() / "yt-dlp");
    EXPECT_EQ(tools.value().ffmpeg_path, bin() / "ffmpeg");
    EXPECT_EQ(tools.value().deno_path, bin() / "deno");
    expect_only_the_check_shown(job_);
}

TEST_F(EnsureToolsFinding, UsesToolsOnPathWithoutCreatingTheDataFolder) {
    test::write_ytdlp_answering(root_ / "path/yt-dlp", test::ytdlp_version_days_ago(3));
    write_executable(root_ / "path/ffmpeg");
    write_executable(root_ / "path/deno");
    auto tools = ensure_tools(job_, nowhere());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, root_ / "path/yt-dlp");
    EXPECT_EQ(tools.value().ffmpeg_path, root_ / "path/ffmpeg");
    EXPECT_EQ(tools.value().deno_path, root_ / "path/deno");
    expect_only_the_check_shown(job_);
    EXPECT_FALSE(fs::exists(root_ / "data"));
}

TEST_F(EnsureToolsFinding, NeedsNoFfprobeBesideFfmpeg) {
    write_executable(bin() / "yt-dlp");
    write_executable(bin() / "deno");
    write_executable(root_ / "path/ffmpeg");
    auto tools = ensure_tools(job_, nowhere());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ffmpeg_path, root_ / "path/ffmpeg");
    EXPECT_FALSE(fs::exists(root_ / "path/ffprobe"));
    expect_only_the_check_shown(job_);
}

// The program's own folder is the one /proc/self/exe lies in, so this test copies the test
// program into a folder with the two tools beside it and runs itself there. In the copy,
// ZV_TOOLS_BESIDE names that folder and the checks run.
TEST_F(EnsureToolsFinding, PrefersToolsNextToTheProgram) {
    if (const char* beside = std::getenv("ZV_TOOLS_BESIDE")) {
        for (const char* tool : {"yt-dlp", "ffmpeg", "deno"}) {
            write_executable(bin() / tool);
            write_executable(root_ / "path" / tool);
        }
        auto tools = ensure_tools(job_, nowhere());
        ASSERT_TRUE(tools.ok()) << tools.error();
        // Used as found: the one beside the program is neither asked its version nor checked.
        EXPECT_EQ(tools.value().ytdlp_path, fs::path(beside) / "yt-dlp");
        EXPECT_EQ(tools.value().ffmpeg_path, fs::path(beside) / "ffmpeg");
        EXPECT_EQ(tools.value().deno_path, fs::path(beside) / "deno");
        EXPECT_EQ(test::times_asked(fs::path(beside) / "yt-dlp"), 0);
        EXPECT_FALSE(fs::exists(bin() / "yt-dlp.checked"));
        expect_untouched(job_);
        return;
    }
    const fs::path folder = root_ / "program";
    fs::create_directories(folder);
    const fs::path copy = folder / "test_tools";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    test::write_ytdlp_answering(folder / "yt-dlp", "");
    write_executable(folder / "ffmpeg");
    write_executable(folder / "deno");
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
    write_executable(bin / "yt-dlp");
    write_executable(bin / "deno");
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
         {{"ffmpeg", "old"}, {"ffmpeg.tar.xz", "archive"}},
         "the ffmpeg",
         "the ffprobe",
         true},
        {"a complete pair beside the archive: stopped before the archive was deleted",
         {{"ffmpeg", "mine"}, {"ffprobe", "my probe"}, {"ffmpeg.tar.xz", "archive"}},
         "mine",
         "my probe",
         false},
        {"tools still under their unpacking names",
         {{"ffmpeg.unpacking", "half"}, {"ffprobe.unpacking", "ha"}, {"ffmpeg.tar.xz", "x"}},
         "the ffmpeg",
         "the ffprobe",
         true},
        {"a partial download", {{"ffmpeg.tar.part", "partial"}}, "the ffmpeg", "the ffprobe", true},
        {"an ffmpeg without ffprobe and nothing else", {{"ffmpeg", "mine"}}, "mine", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(bin());
        plant_all_but_ffmpeg(bin());
        for (const auto& [name, bytes] : c.left)
            write_executable(bin() / name, bytes);
        const size_t before = requested().size();

        job::SharedJob job;
        auto tools = ensure_tools(job, source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ffmpeg_path, bin() / "ffmpeg");
        EXPECT_EQ(test::read_file(bin() / "ffmpeg"), c.ffmpeg);
        std::set<std::string> expected{"yt-dlp", "yt-dlp.checked", "deno", "ffmpeg"};
        if (!c.ffprobe.empty()) {
            expected.insert("ffprobe");
            EXPECT_EQ(test::read_file(bin() / "ffprobe"), c.ffprobe);
        }
        EXPECT_EQ(names_in(bin()), expected);
        EXPECT_EQ(requested().size() - before, c.downloads ? test::ffmpeg_requests().size() : 0u);
    }
}

// A setup that a test kills runs in a copy of the test program, started by start_setup_copy:
// there ZV_INSTALL_FROM names the release host, this returns true after the setup, and the test
// ends at once.
bool ran_as_setup_copy(test::ScopedEnv& env) {
    const char* from = std::getenv("ZV_INSTALL_FROM");
    if (from == nullptr)
        return false;
    env.set("XDG_DATA_HOME", std::getenv("ZV_INSTALL_DATA"));
    job::SharedJob job;
    (void)ensure_tools(job, {from, std::getenv("ZV_INSTALL_CA")});
    return true;
}

// Starts the running test again in a copy of this program, where it runs one setup from `site`
// with the data home `data_home` (see ran_as_setup_copy).
Result<platform::ChildProcess> start_setup_copy(const test::ReleaseSite& site,
                                                const fs::path& data_home) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return platform::ChildProcess::start(
        {fs::read_symlink("/proc/self/exe"),
         {std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
         {{"ZV_INSTALL_FROM", site.source().base_url},
          {"ZV_INSTALL_CA", site.source().ca_file.string()},
          {"ZV_INSTALL_DATA", data_home.string()}}});
}

// True once some file in `folder` holds exactly `bytes`.
bool holds_file_of(const fs::path& folder, const std::string& bytes) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (fs::file_size(it->path(), error) == bytes.size() &&
            test::read_file(it->path()) == bytes)
            return true;
    }
    return false;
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
        {"ffmpeg-master-latest-linux64-gpl/bin/ffmpeg=the ffmpeg",
         "ffmpeg-master-latest-linux64-gpl/bin/ffprobe=@" + (root_ / "probe").string()});
    plant_all_but_ffmpeg(bin());

    auto child = start_setup_copy(site, root_ / "data");
    ASSERT_TRUE(child.ok()) << child.error();
    // Whatever its name, a file in bin holds all of ffmpeg: ffprobe comes next.
    const bool between = test::eventually([&] { return holds_file_of(bin(), "the ffmpeg"); },
                                          std::chrono::seconds(60));
    platform::end_process_tree(child.value().pid(), std::chrono::milliseconds(0));
    (void)child.value().wait();
    ASSERT_TRUE(between) << "the setup never unpacked ffmpeg";
    EXPECT_FALSE(fs::exists(bin() / "ffmpeg")) << "ffmpeg in place without its ffprobe";

    job::SharedJob next;
    auto tools = ensure_tools(next, site.source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ffmpeg_path, bin() / "ffmpeg");
    EXPECT_EQ(test::read_file(bin() / "ffmpeg"), "the ffmpeg");
    std::error_code error;
    EXPECT_EQ(fs::file_size(bin() / "ffprobe", error), kProbeSize);
    EXPECT_EQ(names_in(bin()),
              (std::set<std::string>{"yt-dlp", "yt-dlp.checked", "deno", "ffmpeg", "ffprobe"}));
}

// A first run killed (SIGKILL, no chance to tidy) while it unpacks the ffmpeg archive as it
// arrives: the release host holds the archive's second half until the kill. The next setup
// installs what is missing and leaves nothing of the killed one in bin.
TEST_F(EnsureToolsFinding, AFirstRunKilledWhileItUnpacksIsRepairedByTheNextSetup) {
    if (ran_as_setup_copy(env_))
        return;
    test::write_file(root_ / "probe", std::string(64 << 20, '\0'));
    const std::string ffmpeg = "#!/bin/sh\necho ffmpeg version 7\n";
    const std::string folder = test::ffmpeg_release_folder() + "/bin/";
    test::ReleaseSite site;
    site.publish_ffmpeg({folder + std::string(FFMPEG_NAME) + "=" + ffmpeg,
                         folder + std::string(FFPROBE_NAME) + "=@" + (root_ / "probe").string()});
    const fs::path archive = site.ffmpeg_release() / std::string(FFMPEG_ASSET);
    const fs::path gate = root_ / "gate";
    site.misbehave(archive,
                   "hold=" + std::to_string(fs::file_size(archive) / 2) + "&gate=" + gate.string());

    auto child = start_setup_copy(site, root_ / "data");
    ASSERT_TRUE(child.ok()) << child.error();
    const bool unpacking =
        test::eventually([&] { return holds_file_of(bin(), ffmpeg); }, std::chrono::seconds(60));
    ::kill(static_cast<pid_t>(child.value().pid()), SIGKILL);
    (void)child.value().wait();
    test::write_file(gate, "");
    ASSERT_TRUE(unpacking) << "the setup never unpacked ffmpeg";
    EXPECT_FALSE(fs::exists(bin() / std::string(FFMPEG_NAME)))
        << "ffmpeg in place before its archive was whole";

    site.misbehave(archive, "");
    {
        job::SharedJob next;
        auto tools = ensure_tools(next, site.source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, test::current_ytdlp_executable());
        EXPECT_EQ(tools.value().ffmpeg_path, bin() / std::string(FFMPEG_NAME));
        auto answer = platform::run_for_output({tools.value().ffmpeg_path, {"-version"}, {}},
                                               std::chrono::seconds(60), {});
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(answer.value().standard_output, "ffmpeg version 7\n");
    }
    std::error_code error;
    EXPECT_EQ(fs::file_size(bin() / std::string(FFPROBE_NAME), error), size_t{64 << 20});
    EXPECT_EQ(names_in(bin()), (std::set<std::string>{"yt-dlp-versions", "yt-dlp.checked", "ffmpeg",
                                                      "ffprobe", "deno"}));
    EXPECT_EQ(names_in(versions()), (std::set<std::string>{site.ytdlp_version(), "current"}))
        << "the setup's own hold goes with its job";
}

}  // namespace
}  // namespace zv::tools
