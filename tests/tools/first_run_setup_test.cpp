// The first run's installation from the release site, named as this system names the tools: on
// Windows yt-dlp.exe, and ffmpeg.exe with ffprobe.exe from the win64 ZIP, each checked against
// the SHA-256 its release lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "download/shared/text_format.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/version_files.h"
#include "support/executable_file.h"
#include "support/folder_names.h"
#include "support/https_server.h"
#include "support/program_permissions.h"
#include "support/progress_job.h"
#include "support/short_grace_floor.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::names_in;

const std::string ytdlp(YTDLP_NAME);
const std::string ffmpeg(FFMPEG_NAME);
const std::string ffprobe(FFPROBE_NAME);
const std::string deno(DENO_NAME);
const std::string kTooSlow =
    "CONNEXION TROP LENTE POUR YT-DLP (MOINS DE 16 KO/S) · RÉESSAYEZ PLUS TARD OU SUR UNE AUTRE "
    "CONNEXION";

// What a first run leaves in bin_dir() only while it works, or after a stop.
std::vector<std::string> work_files_in(const fs::path& bin) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(bin, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string extension = it->path().extension().string();
        if (extension == ".part" || extension == ".unpacking" || name == "unpacking" ||
            name == "release.zip" || name == FFMPEG_ARCHIVE || name == "deno.zip") {
            found.push_back(name);
        }
    }
    return found;
}

std::vector<std::string> sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(EnsureToolsSetup, ForcedSetupInstallsAllAtOnceThenFindsThem) {
    for (const std::string& tool : {ytdlp, ffmpeg, deno})
        test::write_executable(root_ / "path" / tool);
    for (const char* value : {"", "1"}) {
        SCOPED_TRACE(std::string("ZV_FORCE_SETUP=") + value);
        env_.set("ZV_FORCE_SETUP", value);
        // The search reads the variable through the C runtime, whose copy on Windows holds no
        // empty value: there an empty variable is no variable.
        if (std::getenv("ZV_FORCE_SETUP") == nullptr)
            continue;
        fs::remove_all(root_ / "data");
        const size_t before = requested().size();

        test::ProgressJob job;
        auto tools = ensure_tools(job, source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        ASSERT_TRUE(current_ytdlp());
        const std::string version = current_ytdlp()->folder;
        EXPECT_EQ(tools.value().ytdlp_path, versions() / version / YTDLP_EXECUTABLE);
        EXPECT_EQ(tools.value().ffmpeg_path, bin() / ffmpeg);
        EXPECT_EQ(tools.value().deno_path, bin() / deno);
        // The installed yt-dlp counts as checked just now.
        EXPECT_EQ(names_in(bin()), (std::set<std::string>{"yt-dlp-versions", ffmpeg, ffprobe, deno,
                                                          "yt-dlp.checked"}));
        // Its version folder, the record of it, and this job's hold on it.
        const std::set<std::string> in_versions = names_in(versions());
        EXPECT_EQ(in_versions.size(), 3u) << ::testing::PrintToString(in_versions);
        EXPECT_TRUE(in_versions.contains(version) && in_versions.contains("current"));
        EXPECT_EQ(names_in(versions() / version),
                  (std::set<std::string>{std::string(YTDLP_EXECUTABLE), "_internal",
                                         std::string(VERSION_FILES_LIST)}));
        EXPECT_EQ(test::read_file(versions() / version / "_internal/base_library.zip"),
                  "the library");
        EXPECT_EQ(test::read_file(tools.value().ytdlp_path), site_.ytdlp_bytes());
        EXPECT_EQ(test::read_file(bin() / ffmpeg), "the ffmpeg");
        EXPECT_EQ(test::read_file(bin() / ffprobe), "the ffprobe");
        EXPECT_EQ(test::read_file(bin() / deno), "#!/bin/sh\necho deno\n");
        for (const std::string& tool : {ffmpeg, ffprobe, deno})
            EXPECT_EQ(fs::status(bin() / tool).permissions(), test::PROGRAM_PERMISSIONS) << tool;
        EXPECT_EQ(fs::status(tools.value().ytdlp_path).permissions(), test::PROGRAM_PERMISSIONS);
        const std::vector<std::string> all = requested();
        const std::vector<std::string> round(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(sorted(round), sorted(every_request()));
        // The line ends with the sum of the three downloads, under the group's headline or the
        // unpacking that ended last.
        const job::JobState state = job.snapshot();
        EXPECT_TRUE(state.stage == "INSTALLATION DES OUTILS" ||
                    state.stage.starts_with("EXTRACTION "))
            << state.stage;
        const std::string sum = job::format_size(static_cast<double>(
            fs::file_size(site_.ytdlp_asset()) + fs::file_size(site_.deno_asset()) +
            fs::file_size(site_.ffmpeg_release() / FFMPEG_ASSET)));
        EXPECT_TRUE(state.detail.starts_with("PREMIER LANCEMENT · " + sum + " / " + sum + " · "))
            << state.detail;
        EXPECT_EQ(state.progress, 1.0f);

        // The next job finds what the first installed, although the variable is still set.
        test::ProgressJob next;
        auto again = ensure_tools(next, source());
        ASSERT_TRUE(again.ok()) << again.error();
        EXPECT_EQ(again.value().ytdlp_path, tools.value().ytdlp_path);
        EXPECT_EQ(again.value().deno_path, bin() / deno);
        expect_untouched(next);
        EXPECT_EQ(requested().size(), before + every_request().size());
    }
}

TEST_F(EnsureToolsSetup, InstallsOnlyFfmpegWhenYtdlpIsThere) {
    test::write_executable(bin() / ytdlp, "mine");
    test::write_executable(bin() / deno);
    record_update_check(WallClock::now());
    auto tools = ensure_tools(job_, source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, bin() / ytdlp);
    EXPECT_EQ(test::read_file(bin() / ytdlp), "mine");
    EXPECT_EQ(requested(), test::ffmpeg_requests());
    EXPECT_EQ(job_.snapshot().stage, "EXTRACTION FFMPEG");
}

TEST_F(EnsureToolsSetup, FailsWithoutNetworkLeavingAnEmptyToolsFolder) {
    const ToolSource offline{"https://127.0.0.1:" + std::to_string(test::unused_port()),
                             source().ca_file};
    auto tools = ensure_tools(job_, offline);
    ASSERT_FALSE(tools.ok());
    // All three fail at once; whichever of the two the job needs failed first is the error.
    EXPECT_TRUE(tools.error() == "PAS DE CONNEXION INTERNET · YT-DLP N'EST PAS ENCORE INSTALLÉ" ||
                tools.error() == "PAS DE CONNEXION INTERNET · FFMPEG N'EST PAS ENCORE INSTALLÉ")
        << tools.error();
    ASSERT_TRUE(fs::is_directory(bin()));
    EXPECT_TRUE(fs::is_empty(bin()));
    EXPECT_EQ(job_.snapshot().stage, "INSTALLATION DES OUTILS");
}

// A program killed while it unpacked yt-dlp left the archive and a half folder, and no current
// version: the next setup clears them and installs again.
TEST_F(EnsureToolsSetup, RepairsAnInstallationKilledWhileUnpacking) {
    test::write_file(versions() / "release.zip", "half an archive");
    test::write_file(versions() / "unpacking/_internal/half", "half a file");
    auto tools = ensure_tools(job_, source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(test::read_file(tools.value().ytdlp_path), site_.ytdlp_bytes());
    const std::set<std::string> left = names_in(versions());
    EXPECT_FALSE(left.contains("release.zip") || left.contains("unpacking"))
        << ::testing::PrintToString(left);
}

// The first install has no copy to fall back on, but a trickle still ends, saying what to do.
TEST_F(EnsureToolsSetup, GivesUpATrickleOfTheFirstInstall) {
    site_.misbehave(site_.ytdlp_asset(), "pace=2");
    ToolSource quick = source();
    quick.floor = test::SHORT_GRACE_FLOOR;
    auto tools = ensure_tools(job_, quick);
    ASSERT_FALSE(tools.ok());
    EXPECT_EQ(tools.error(), kTooSlow);
    EXPECT_FALSE(fs::exists(versions()));
    EXPECT_EQ(work_files_in(bin()), std::vector<std::string>());
}

// A failure of one ends the others: each either ended before it, checked and in place, or was
// cancelled and left nothing.
TEST_F(EnsureToolsSetup, AFailedExtractionIsTheErrorAndLeavesNoWorkFiles) {
    site_.publish_ffmpeg({test::ffmpeg_release_folder() + "/bin/" + ffprobe + "=the ffprobe"});
    auto tools = ensure_tools(job_, source());
    ASSERT_FALSE(tools.ok());
    EXPECT_EQ(tools.error(), "ffmpeg introuvable dans l'archive");
    EXPECT_FALSE(fs::exists(bin() / ffmpeg));
    EXPECT_EQ(work_files_in(bin()), std::vector<std::string>());
    const std::set<std::string> allowed{"yt-dlp-versions", "yt-dlp.checked", ffprobe, deno};
    for (const std::string& name : names_in(bin()))
        EXPECT_TRUE(allowed.contains(name)) << name;
}

// An archive whose bytes differ from its published SHA-256 leaves nothing of it: no tool, no
// unpacked file, no partial download. The two the job needs fail it; without Deno it goes on.
TEST_F(EnsureToolsSetup, AChecksumMismatchLeavesNothingOfThatTool) {
    struct Case {
        std::string name;
        fs::path asset;
        std::vector<std::string> its_files;  // in bin_dir()
        bool job_fails;
    };
    const std::vector<Case> cases = {
        {"yt-dlp", site_.ytdlp_asset(), {"yt-dlp-versions", "yt-dlp.checked"}, true},
        {"ffmpeg", site_.ffmpeg_release() / FFMPEG_ASSET, {ffmpeg, ffprobe}, true},
        {"deno", site_.deno_asset(), {deno}, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        fs::remove_all(bin());
        const std::string published = test::read_file(one.asset);
        test::write_file(one.asset, published + "changed after its checksum was published");
        test::ProgressJob job;
        auto tools = ensure_tools(job, source());
        test::write_file(one.asset, published);
        EXPECT_EQ(tools.ok(), !one.job_fails) << (tools.ok() ? "" : tools.error());
        if (!tools.ok()) {
            EXPECT_EQ(tools.error(),
                      "Somme de contrôle invalide (" + one.asset.filename().string() + ")");
        } else {
            EXPECT_FALSE(tools.value().deno_path);
        }
        for (const std::string& file : one.its_files)
            EXPECT_FALSE(fs::exists(bin() / file)) << file;
        EXPECT_EQ(work_files_in(bin()), std::vector<std::string>());
    }
}

// A cancel while all three are downloading ends all of them before the call returns: nothing is
// left in the tools folder, and the next job fetches them again from the start.
TEST_F(EnsureToolsSetup, ACancelDuringTheDownloadsEndsAllThreeLeavingNothing) {
    const std::vector<fs::path> assets = {
        site_.ytdlp_asset(), site_.ffmpeg_release() / FFMPEG_ASSET, site_.deno_asset()};
    for (const fs::path& asset : assets)
        site_.misbehave(asset, "stall=20&after=100");
    auto all_requested = [this](const job::JobState&) {
        const std::vector<std::string> seen = requested();
        const std::vector<std::string> all = every_request();
        return std::all_of(all.begin(), all.end(), [&](const std::string& path) {
            return std::find(seen.begin(), seen.end(), path) != seen.end();
        });
    };
    auto result = test::ensure_tools_cancelled_when(job_, source(), all_requested);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.cancelled()) << result.error();
    EXPECT_TRUE(fs::is_empty(bin())) << ::testing::PrintToString(names_in(bin()));

    for (const fs::path& asset : assets)
        site_.misbehave(asset, "");
    test::ProgressJob next;
    auto tools = ensure_tools(next, source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(test::read_file(tools.value().ytdlp_path), site_.ytdlp_bytes());
    EXPECT_EQ(test::read_file(bin() / deno), "#!/bin/sh\necho deno\n");
}

}  // namespace
}  // namespace zv::tools
