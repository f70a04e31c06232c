#include <gtest/gtest.h>

#include <cstdlib>

#include <set>
#include <thread>

#include "download/tools/tool_names.h"
#include "download/tools/tool_paths.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/fake_tool.h"
#include "support/folder_names.h"
#include "support/https_server.h"
#include "support/make_archive.h"
#include "support/poll.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::names_in;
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

// A server laid out like the project's hosting site, with both releases and their lists.
class EnsureToolsSetup : public EnsureToolsFinding {
  protected:
    EnsureToolsSetup() : server_(site_.path()) {
        test::clear_proxy_variables(env_);
        publish_ytdlp();
        publish_ffmpeg({"ffmpeg-master-latest-linux64-gpl/bin/ffmpeg=the ffmpeg",
                        "ffmpeg-master-latest-linux64-gpl/bin/ffprobe=the ffprobe",
                        "ffmpeg-master-latest-linux64-gpl/bin/ffplay=not wanted"});
    }

    fs::path ytdlp_release() const { return site_ / "yt-dlp/yt-dlp/releases/latest/download"; }
    fs::path ffmpeg_release() const {
        return site_ / "yt-dlp/FFmpeg-Builds/releases/download/latest";
    }

    void publish_ytdlp() {
        const std::string asset(YTDLP_ASSET);
        test::write_file(ytdlp_release() / asset, ytdlp_bytes_);
        test::write_file(ytdlp_release() / "SHA2-256SUMS",
                         test::sha256_hex("other") + "  " + asset + "_armv7l\n" +
                             test::sha256_hex(ytdlp_bytes_) + "  " + asset + "\n" +
                             test::sha256_hex("zip") + "  " + asset + ".zip\n");
    }
    void publish_ffmpeg(const std::vector<std::string>& entries) {
        const fs::path archive = ffmpeg_release() / std::string(FFMPEG_ASSET);
        fs::create_directories(ffmpeg_release());
        test::make_archive(archive, "tar.xz", entries);
        test::write_file(
            ffmpeg_release() / "checksums.sha256",
            test::sha256_hex(test::read_file(archive)) + "  " + std::string(FFMPEG_ASSET) + "\n");
    }
    // The paths the server was asked for, in order.
    std::vector<std::string> requested() const {
        std::vector<std::string> paths;
        for (const std::string& line : server_.requests())
            paths.push_back(line.substr(4));
        return paths;
    }
    ToolSource source() const { return {server_.base_url(), server_.ca_file()}; }

    const std::string ytdlp_bytes_ = "#!/bin/sh\necho yt-dlp\n" + test::some_bytes(300 * 1024);
    test::TempDir site_{"zv-site"};
    test::HttpsServer server_;
};

const std::vector<std::string> kYtdlpRequests = {
    "/yt-dlp/yt-dlp/releases/latest/download/SHA2-256SUMS",
    "/yt-dlp/yt-dlp/releases/latest/download/" + std::string(YTDLP_ASSET)};
const std::vector<std::string> kFfmpegRequests = {
    "/yt-dlp/FFmpeg-Builds/releases/download/latest/checksums.sha256",
    "/yt-dlp/FFmpeg-Builds/releases/download/latest/" + std::string(FFMPEG_ASSET)};

std::vector<std::string> both_requests() {
    std::vector<std::string> all = kYtdlpRequests;
    all.insert(all.end(), kFfmpegRequests.begin(), kFfmpegRequests.end());
    return all;
}

TEST_F(EnsureToolsSetup, ForcedSetupInstallsBothInOrderThenFindsThem) {
    write_executable(root_ / "path/yt-dlp");
    write_executable(root_ / "path/ffmpeg");
    for (const char* value : {"", "1"}) {
        SCOPED_TRACE(std::string("TVD_FORCE_SETUP=") + value);
        env_.set("TVD_FORCE_SETUP", value);
        fs::remove_all(root_ / "data");
        const size_t before = requested().size();

        job::SharedJob job;
        auto tools = ensure_tools(job, source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, bin() / "yt-dlp");
        EXPECT_EQ(tools.value().ffmpeg_path, bin() / "ffmpeg");
        EXPECT_EQ(names_in(bin()), (std::set<std::string>{"yt-dlp", "ffmpeg", "ffprobe"}));
        EXPECT_EQ(test::read_file(bin() / "yt-dlp"), ytdlp_bytes_);
        EXPECT_EQ(test::read_file(bin() / "ffmpeg"), "the ffmpeg");
        EXPECT_EQ(test::read_file(bin() / "ffprobe"), "the ffprobe");
        for (const char* tool : {"yt-dlp", "ffmpeg", "ffprobe"}) {
            EXPECT_EQ(fs::status(bin() / tool).permissions(), fs::perms(0755)) << tool;
        }
        const std::vector<std::string> all = requested();
        const std::vector<std::string> round(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(round, both_requests());
        const job::JobState state = job.snapshot();
        EXPECT_EQ(state.stage, "EXTRACTION FFMPEG");
        EXPECT_TRUE(state.indeterminate);
        EXPECT_TRUE(state.detail.starts_with("PREMIER LANCEMENT · ")) << state.detail;

        // The next job finds what the first installed, although the variable is still set.
        job::SharedJob next;
        auto again = ensure_tools(next, source());
        ASSERT_TRUE(again.ok()) << again.error();
        EXPECT_EQ(again.value().ytdlp_path, bin() / "yt-dlp");
        expect_untouched(next);
        EXPECT_EQ(requested().size(), before + 4);
    }
}

TEST_F(EnsureToolsSetup, InstallsOnlyFfmpegWhenYtdlpIsThere) {
    write_executable(bin() / "yt-dlp", "mine");
    auto tools = ensure_tools(job_, source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, bin() / "yt-dlp");
    EXPECT_EQ(test::read_file(bin() / "yt-dlp"), "mine");
    EXPECT_EQ(requested(), kFfmpegRequests);
    EXPECT_EQ(job_.snapshot().stage, "EXTRACTION FFMPEG");
}

TEST_F(EnsureToolsSetup, FailsWithoutNetworkLeavingAnEmptyToolsFolder) {
    const ToolSource offline{"https://127.0.0.1:" + std::to_string(test::unused_port()),
                             server_.ca_file()};
    auto tools = ensure_tools(job_, offline);
    ASSERT_FALSE(tools.ok());
    EXPECT_TRUE(tools.error().starts_with("Connexion impossible (Failed to connect to 127.0.0.1"))
        << tools.error();
    ASSERT_TRUE(fs::is_directory(bin()));
    EXPECT_TRUE(fs::is_empty(bin()));
    EXPECT_EQ(job_.snapshot().stage, "INSTALLATION YT-DLP");
}

TEST_F(EnsureToolsSetup, HandsOnAFailedExtractionAfterInstallingYtdlp) {
    publish_ffmpeg({"ffmpeg-master-latest-linux64-gpl/bin/ffprobe=the ffprobe"});
    auto tools = ensure_tools(job_, source());
    ASSERT_FALSE(tools.ok());
    EXPECT_EQ(tools.error(), "ffmpeg introuvable dans l'archive");
    EXPECT_EQ(names_in(bin()), (std::set<std::string>{"yt-dlp", "ffprobe"}));
}

TEST_F(EnsureToolsSetup, CancelDuringTheYtdlpDownloadLeavesFfmpegAlone) {
    test::write_file(ytdlp_release() / (std::string(YTDLP_ASSET) + ".query"),
                     "stall=20&after=4096");
    std::optional<Result<ToolPaths>> result;
    std::thread worker([&] { result.emplace(ensure_tools(job_, source())); });
    const bool flowing = test::eventually(
        [&] { return job_.snapshot().detail.starts_with("PREMIER LANCEMENT · "); });
    job_.with_lock([](job::JobState& state) { state.cancel_requested = true; });
    worker.join();
    ASSERT_TRUE(flowing);
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error(), job::CANCEL_MARKER);
    EXPECT_TRUE(fs::is_empty(bin()));
    EXPECT_EQ(requested(), kYtdlpRequests);

    // The next job downloads yt-dlp again from the start.
    fs::remove(ytdlp_release() / (std::string(YTDLP_ASSET) + ".query"));
    job::SharedJob next;
    auto tools = ensure_tools(next, source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(test::read_file(bin() / "yt-dlp"), ytdlp_bytes_);
}

}  // namespace
}  // namespace zv::tools
