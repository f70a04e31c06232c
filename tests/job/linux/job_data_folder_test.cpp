// Jobs whose data folder lies where another user could have made it first or could write into it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "download/job_runner.h"
#include "download/shared/data_folders.h"
#include "support/fake_tool.h"
#include "support/folder_names.h"
#include "support/folder_owner.h"
#include "support/https_server.h"
#include "support/job_harness.h"
#include "support/linux/shell_script.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;
using P = fs::perms;
using test::Owner;

// No HOME, so the data folder lies in the temporary folder, here one of the test's own; with
// `in_home` it lies in XDG_DATA_HOME instead. Nothing on PATH, and downloads go nowhere.
class DataFolderJob : public ::testing::Test {
  protected:
    DataFolderJob() {
        env_.unset("HOME").unset("ZV_FORCE_SETUP").set("TMPDIR", shared_.path().string());
        env_.set("PATH", (out_ / "empty").string());
        fs::create_directories(out_ / "empty");
        test::clear_proxy_variables(env_);
        place(false);
    }
    void place(bool in_home) {
        in_home ? env_.set("XDG_DATA_HOME", (shared_ / "home data").string())
                : env_.unset("XDG_DATA_HOME");
    }
    test::JobRun run_job() {
        return test::run_job_to_end("https://example.invalid/v", out_ / "files", OutputFormat::Mp4);
    }
    fs::path record() const { return out_ / "planted-ran"; }

    test::TempDir shared_{"zv-shared-tmp"};
    test::TempDir out_{"zv-out"};
    test::ScopedEnv env_;
};

TEST_F(DataFolderJob, ToolsPlantedInAFolderOthersCouldWriteIntoNeverRun) {
    struct Case {
        bool in_home;
        const char* folder;  // the one planted: "" for the data folder itself, or "bin"
        P mode;
        Owner owner;
        const char* why;
    };
    const Case cases[] = {
        {false, "", P::owner_all, Owner::SomeoneElse, "appartient à un autre utilisateur"},
        {false, "", P::all, Owner::Me, "modifiable par d'autres"},
        {false, "", P::owner_all | P::group_read | P::group_exec, Owner::Me,
         "droits autres que 0700"},
        {true, "", P::owner_all | P::group_all | P::others_read | P::others_exec, Owner::Me,
         "modifiable par d'autres"},
        {true, "bin", P::owner_all, Owner::SomeoneElse, "appartient à un autre utilisateur"},
    };
    bool skipped = false;
    for (const Case& c : cases) {
        place(c.in_home);
        const fs::path data = folders::data_dir();
        const fs::path planted = *c.folder == '\0' ? data : data / c.folder;
        fs::remove_all(data);
        fs::remove(record());
        test::write_recording_fake(data / "bin/yt-dlp", record());
        for (const char* tool : {"ffmpeg", "ffprobe", "deno"})
            test::write_executable(data / "bin" / tool);
        if (!test::make_folder(planted, c.mode, c.owner)) {
            skipped = true;  // only root can make a folder someone else's
            continue;
        }
        const std::string trace = planted.string() + " " + c.why;

        const test::JobRun run = run_job();
        ASSERT_TRUE(run.finished) << trace;
        EXPECT_FALSE(fs::exists(record())) << trace << ": the planted yt-dlp ran";
        const auto* failed = std::get_if<Failed>(&run.status);
        EXPECT_EQ(
            failed ? failed->message : "(not a failure)",
            "Dossier de données refusé : " + std::string(c.why) + " (" + planted.string() + ")");
        EXPECT_EQ(test::names_in(data), std::set<std::string>{"bin"}) << trace;
    }
    if (skipped)
        GTEST_SKIP() << "folders of another user need root; those cases did not run";
}

// yt-dlp and ffmpeg come from PATH here; a Deno planted in a tools folder that is not the user's
// must be neither taken nor reachable through the child's PATH.
TEST_F(DataFolderJob, AToolsFolderOthersCouldWriteIntoStaysOffTheChildsPath) {
    place(true);
    const fs::path bin = folders::data_dir() / "bin";
    test::write_executable(bin / "deno",
                           "#!/bin/sh\ntouch " + test::shell_quoted(record().string()));
    if (!test::make_folder(bin, P::owner_all, Owner::SomeoneElse))
        GTEST_SKIP() << "folders of another user need root";
    const fs::path path_seen = out_ / "path-seen";
    test::write_executable(out_ / "empty/yt-dlp",
                           "#!/bin/sh\nif [ \"$1\" = --version ]; then echo " +
                               test::ytdlp_version_days_ago(1) +
                               "; exit 0; fi\nprintf '%s' \"$PATH\" > " +
                               test::shell_quoted(path_seen.string()) + "\n");
    test::write_executable(out_ / "empty/ffmpeg");

    const test::JobRun run = run_job();
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(std::holds_alternative<Done>(run.status));
    EXPECT_EQ(test::read_file(path_seen), (out_ / "empty").string()) << "the inherited PATH";
    EXPECT_FALSE(fs::exists(record())) << "the planted Deno ran";
}

// The tools folder is made only when a tool is to be installed into it.
TEST_F(DataFolderJob, AJobThatFindsEveryToolMakesNoToolsFolder) {
    place(true);
    test::write_executable(out_ / "empty/yt-dlp",
                           "#!/bin/sh\nif [ \"$1\" = --version ]; then echo " +
                               test::ytdlp_version_days_ago(1) + "; fi\nexit 0\n");
    for (const char* tool : {"ffmpeg", "deno"})
        test::write_executable(out_ / "empty" / tool);
    const test::JobRun run = run_job();
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(std::holds_alternative<Done>(run.status));
    EXPECT_TRUE(fs::is_directory(folders::data_dir()));
    EXPECT_FALSE(fs::exists(folders::data_dir() / "bin"));
}

TEST_F(DataFolderJob, TheFirstJobMakesItsFoldersPrivate) {
    const test::JobRun run = run_job();
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(std::holds_alternative<Failed>(run.status)) << "there is nothing to install from";
    const fs::path data = folders::data_dir();
    EXPECT_EQ(data.parent_path(), shared_.path());
    for (const fs::path& folder : {data, data / "bin"})
        EXPECT_EQ(fs::symlink_status(folder).permissions(), P::owner_all) << folder;
}

}  // namespace
}  // namespace zv::job
