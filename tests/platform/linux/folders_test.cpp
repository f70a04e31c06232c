/*
 * Checks where the data folder and its bin and tmp subfolders lie, in which states they are
 * accepted, and where downloads go by default. The paths follow from environment variables, so a
 * test sets these through ScopedEnv before it asks for a path. The tests on DataDirCheck plant
 * folders, a link or a file inside a temporary root, then compare two kinds of call: the prepare
 * functions, which make what is missing or return an error text, and the trusted functions, which
 * give a path or nullopt.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "download/shared/data_folders.h"
#include "support/folder_owner.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;
using folders::data_dir;
using folders::bin_dir;
using folders::tmp_dir;
using folders::prepare_data_dir;
using folders::prepare_bin_dir;
using folders::prepare_tmp_dir;
using folders::trusted_data_dir;
using folders::trusted_bin_dir;
using test::Owner;
using test::ScopedEnv;
using test::TempDir;

// The data folder's name in the temporary folder, which every user shares.
const std::string kPerUserName = "ZovezaVorarovero-" + std::to_string(::geteuid());

// The rows go down the order of preference: an absolute XDG_DATA_HOME, then HOME with
// .local/share, then TMPDIR, then /tmp. A relative XDG_DATA_HOME counts as unset, and the user id
// is added to the name only in the temporary folders.
TEST(DataDir, FollowsTheXdgRule) {
    struct Case {
        // nullopt removes the variable and "" sets it to nothing; both must lead to the same path.
        std::optional<std::string> xdg_data_home, home, tmpdir;
        std::string expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/u", std::nullopt, "/x/data/ZovezaVorarovero"},
        {"", "/home/u", std::nullopt, "/home/u/.local/share/ZovezaVorarovero"},
        {"relative/data", "/home/u", std::nullopt, "/home/u/.local/share/ZovezaVorarovero"},
        {std::nullopt, "/home/u", std::nullopt, "/home/u/.local/share/ZovezaVorarovero"},
        {std::nullopt, std::nullopt, "/var/tmp", "/var/tmp/" + kPerUserName},
        {std::nullopt, std::nullopt, "", "/tmp/" + kPerUserName},
        {std::nullopt, std::nullopt, std::nullopt, "/tmp/" + kPerUserName},
        {std::nullopt, "", "/var/tmp", "/var/tmp/" + kPerUserName},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        auto apply = [&](const char* name, const std::optional<std::string>& value) {
            value ? env.set(name, *value) : env.unset(name);
        };
        // All three are set or removed in every row, so neither the machine's own values nor an
        // earlier row's can decide the result.
        apply("XDG_DATA_HOME", c.xdg_data_home);
        apply("HOME", c.home);
        apply("TMPDIR", c.tmpdir);
        EXPECT_EQ(data_dir(), std::filesystem::path(c.expected));
        EXPECT_EQ(bin_dir(), std::filesystem::path(c.expected) / "bin");
        EXPECT_EQ(tmp_dir(), std::filesystem::path(c.expected) / "tmp");
    }
}

TEST(DataDir, CreatesNothing) {
    TempDir dir;
    ScopedEnv env;
    env.set("XDG_DATA_HOME", dir.path().string());
    (void)tmp_dir();
    (void)bin_dir();
    // bin and tmp lie inside this folder, so making either would have made it too.
    EXPECT_FALSE(std::filesystem::exists(dir / "ZovezaVorarovero"));
}

// symlink_status does not follow a link, so a link in a folder's place would show its own mode and
// not its target's.
fs::perms mode_of(const fs::path& path) {
    return fs::symlink_status(path).permissions();
}

// With HOME unset the data folder lies in a temporary folder of the test's own; with
// `in_home`, in XDG_DATA_HOME below it.
class DataDirCheck : public ::testing::Test {
  protected:
    // Tests that never call place run in the temporary folder layout, where the stricter rule on
    // modes holds.
    DataDirCheck() { place(false); }
    void place(bool in_home) {
        // HOME stays unset in both layouts: with it set, removing XDG_DATA_HOME would lead to
        // .local/share and never to TMPDIR.
        env_.unset("HOME").set("TMPDIR", root_.path().string());
        in_home ? env_.set("XDG_DATA_HOME", (root_ / "home data").string())
                : env_.unset("XDG_DATA_HOME");
    }

    // Declared before env_ and so destroyed after it: the folder outlasts the object that holds
    // the variables naming it.
    TempDir root_{"zv-shared-tmp"};
    ScopedEnv env_;
};

TEST_F(DataDirCheck, MissingFoldersAreMadeForTheUserAlone) {
    for (const bool in_home : {false, true}) {
        place(in_home);
        const fs::path data = data_dir();
        EXPECT_EQ(data, in_home ? root_ / "home data/ZovezaVorarovero" : root_ / kPerUserName);
        EXPECT_EQ(trusted_data_dir(), std::nullopt) << "missing";
        EXPECT_EQ(trusted_bin_dir(), std::nullopt) << "missing";

        // bin comes first on purpose: the data folder, and "home data" above it in the second
        // round, must be made on the way.
        ASSERT_EQ(prepare_bin_dir().value(), data / "bin");
        ASSERT_EQ(prepare_tmp_dir().value(), data / "tmp");
        ASSERT_EQ(prepare_data_dir().value(), data) << "an existing folder is fine";
        // The modes are compared whole, so a single extra bit for group or others fails.
        for (const fs::path& folder : {data, data / "bin", data / "tmp"})
            EXPECT_EQ(mode_of(folder), fs::perms::owner_all) << folder;
        EXPECT_EQ(trusted_data_dir(), data);
        EXPECT_EQ(trusted_bin_dir(), data / "bin");
    }
}

TEST_F(DataDirCheck, FoldersOthersCouldHaveMadeOrChangedAreRefused) {
    using P = fs::perms;
    struct Case {
        bool in_home;
        const char* folder;  // the one planted: "" for the data folder itself, "bin" or "tmp"
        P mode;
        Owner owner;
        const char* why;  // empty when the folder is accepted
    };
    // In the temporary folder only 0700 passes, so 0755 is refused there; below XDG_DATA_HOME 0755
    // passes and only write access for others or a foreign owner is refused. Mode 0777 breaks both
    // temporary folder rules, and the text about write access is the one given.
    const Case cases[] = {
        {false, "", P::owner_all, Owner::SomeoneElse, "appartient à un autre utilisateur"},
        {false, "", P::all, Owner::Me, "modifiable par d'autres"},
        {false, "", P::owner_all | P::group_write, Owner::Me, "modifiable par d'autres"},
        {false, "", P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec,
         Owner::Me, "droits autres que 0700"},
        {false, "bin", P::owner_all, Owner::SomeoneElse, "appartient à un autre utilisateur"},
        {false, "tmp", P::owner_all | P::others_write | P::others_exec, Owner::Me,
         "modifiable par d'autres"},
        {true, "", P::owner_all | P::group_read | P::group_exec, Owner::SomeoneElse,
         "appartient à un autre utilisateur"},
        {true, "", P::owner_all | P::group_all | P::others_read | P::others_exec, Owner::Me,
         "modifiable par d'autres"},
        {true, "bin", P::all, Owner::Me, "modifiable par d'autres"},
        {true, "tmp", P::owner_all, Owner::SomeoneElse, "appartient à un autre utilisateur"},
        // In the user's own folders, one that others may read is as ssh would take it.
        {true, "", P::owner_all | P::group_read | P::group_exec | P::others_read | P::others_exec,
         Owner::Me, ""},
        {true, "bin", P::owner_all | P::others_read | P::others_exec, Owner::Me, ""},
    };
    bool skipped = false;
    for (const Case& c : cases) {
        place(c.in_home);
        const fs::path data = data_dir();
        const bool planted_itself = *c.folder == '\0';
        const fs::path planted = planted_itself ? data : data / c.folder;
        // Rows with the same in_home share one data folder, so what the row before planted has to
        // go first.
        fs::remove_all(data);
        if (!planted_itself) {
            // The data folder itself is made acceptable, so that only the planted subfolder can be
            // the cause of a refusal.
            ASSERT_TRUE(test::make_folder(data, P::owner_all, Owner::Me));
        }
        if (!test::make_folder(planted, c.mode, c.owner)) {
            skipped = true;  // only root can make a folder someone else's
            continue;
        }
        const std::string trace = planted.string() + " " + c.why;
        // A row that plants the data folder itself also asks for bin: the check has to begin at
        // the parent, and the error names the planted folder, not the one asked for.
        const Result<fs::path> prepared =
            std::string_view(c.folder) == "tmp" ? prepare_tmp_dir() : prepare_bin_dir();
        if (*c.why == '\0') {
            EXPECT_TRUE(prepared.ok()) << trace << ": " << (prepared ? "" : prepared.error());
            EXPECT_EQ(trusted_bin_dir(), data / "bin") << trace;
            continue;
        }
        ASSERT_FALSE(prepared.ok()) << trace;
        EXPECT_EQ(prepared.error(), "Dossier de données refusé : " + std::string(c.why) + " (" +
                                        planted.string() + ")");
        // In the tmp rows bin was never made, so here nullopt comes from its absence.
        EXPECT_EQ(trusted_bin_dir(), std::nullopt) << trace;
        if (planted_itself) {
            EXPECT_EQ(trusted_data_dir(), std::nullopt) << trace;
            EXPECT_FALSE(prepare_data_dir().ok()) << trace;
            // The refusal must come before bin is created, or a refused folder would already have
            // been written to.
            EXPECT_TRUE(fs::is_empty(data)) << trace << ": nothing is made inside";
        }
    }
    // Reported after the loop because GTEST_SKIP returns from the test, and the remaining rows
    // would not run.
    if (skipped)
        GTEST_SKIP() << "folders of another user need root; those cases did not run";
}

TEST_F(DataDirCheck, ALinkInTheDataFoldersPlaceIsRefused) {
    const fs::path elsewhere = root_ / "elsewhere";
    // The target would pass every check by itself, so only the link can be the reason for the
    // refusal.
    ASSERT_TRUE(test::make_folder(elsewhere, fs::perms::owner_all, Owner::Me));
    fs::create_directory_symlink(elsewhere, data_dir());
    const Result<fs::path> prepared = prepare_bin_dir();
    ASSERT_FALSE(prepared.ok());
    EXPECT_EQ(prepared.error(),
              "Dossier de données refusé : lien symbolique (" + data_dir().string() + ")");
    EXPECT_EQ(trusted_data_dir(), std::nullopt);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(DataDirCheck, AFileInTheFoldersPlaceGivesTheSystemText) {
    // The file stands where the data folder should be; the error is then the system's text alone,
    // without the prefix that refusals carry.
    test::write_file(data_dir(), "x");
    const Result<fs::path> prepared = prepare_data_dir();
    ASSERT_FALSE(prepared.ok());
    EXPECT_EQ(prepared.error(), "Not a directory");
    EXPECT_EQ(trusted_data_dir(), std::nullopt);
}

TEST(DefaultDownloadDir, ReadsUserDirsThenFallsBack) {
    TempDir home;
    ScopedEnv env;
    env.set("HOME", home.path().string()).unset("XDG_CONFIG_HOME");
    EXPECT_EQ(default_download_dir(), home / "Downloads") << "no user-dirs.dirs";

    // Only the XDG_DOWNLOAD_DIR line counts, and its $HOME is replaced by the variable's value.
    // The c after the second é is written \x63 because a plain c would be read as one more digit
    // of \xa9.
    test::write_file(home / ".config/user-dirs.dirs",
                     "# written by xdg-user-dirs-update\n"
                     "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                     "XDG_DOWNLOAD_DIR=\"$HOME/T\xc3\xa9l\xc3\xa9\x63hargements\"\n");
    EXPECT_EQ(default_download_dir(), home / "Téléchargements");

    TempDir config;
    // The file below HOME still exists, so this shows that XDG_CONFIG_HOME goes first. The escaped
    // quotes lose their backslashes and stay in the name.
    env.set("XDG_CONFIG_HOME", config.path().string());
    test::write_file(config / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"/srv/My \\\"dl\\\"\"\n");
    EXPECT_EQ(default_download_dir(), std::filesystem::path("/srv/My \"dl\""));

    env.unset("XDG_CONFIG_HOME").unset("HOME");
    EXPECT_EQ(default_download_dir(), std::filesystem::path("."));
}

}  // namespace
}  // namespace zv::platform
