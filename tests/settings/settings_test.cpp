#include "app/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/folders.h"
#include "support/folder_owner.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::app {
namespace {

using job::OutputFormat;
using test::ScopedEnv;
using test::TempDir;

// A data folder and a home of the test's own, with no download folder recorded, so the default
// folder is home/Downloads (which does not exist).
class SettingsTest : public ::testing::Test {
  protected:
    SettingsTest() {
        env_.data_home(root_ / "data").user_home(root_ / "home");
        std::filesystem::create_directories(existing_);
        std::filesystem::create_directories(other_);
    }

    std::filesystem::path config() const { return platform::config_path(); }
    std::filesystem::path default_folder() const { return root_ / "home" / "Downloads"; }

    TempDir root_{"zv-settings"};
    ScopedEnv env_;
    std::filesystem::path existing_ = root_ / "Mes vidéos";
    std::filesystem::path other_ = root_ / "other";
};

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
    const Settings settings = load_settings();
    EXPECT_EQ(settings.folder, default_folder());
    EXPECT_EQ(settings.format, OutputFormat::Mp4);
    EXPECT_FALSE(std::filesystem::exists(platform::data_dir())) << "loading creates nothing";
}

TEST_F(SettingsTest, ReadsTheLinesOfTheFile) {
    const std::string dir = existing_.string();
    const std::string other = other_.string();
    struct Case {
        std::string content;
        bool expect_existing;  // else the default folder
        OutputFormat format;
    };
    const Case cases[] = {
        {"dir=" + dir + "\nfmt=wav\n", true, OutputFormat::Wav},
        {"dir=" + dir + "/missing\nfmt=wav\n", false, OutputFormat::Wav},
        {"dir=" + dir + "\r\nfmt=mp3\r\n", true, OutputFormat::Mp3},
        {"fmt=mp3\ndir=" + dir, true, OutputFormat::Mp3},
        // A carriage return goes only with a line feed; the last line keeps its own.
        {"fmt=mp3\ndir=" + dir + "\r", false, OutputFormat::Mp3},
        {"fmt=wav\r", false, OutputFormat::Mp4},
        {"fmt=wav\r\r\n", false, OutputFormat::Mp4},
        {"fmt=MP3\n", false, OutputFormat::Mp4},
        {"fmt= mp3\n", false, OutputFormat::Mp4},
        {"fmt=mp3 \n", false, OutputFormat::Mp4},
        {"FMT=mp3\n", false, OutputFormat::Mp4},
        {" fmt=mp3\n", false, OutputFormat::Mp4},
        {"DIR=" + dir + "\n", false, OutputFormat::Mp4},
        {" dir=" + dir + "\n", false, OutputFormat::Mp4},
        {"dir=\n", false, OutputFormat::Mp4},
        {"dir= " + dir + "\n", false, OutputFormat::Mp4},
        {"dir=" + dir + " \n", false, OutputFormat::Mp4},
        {"fmt=mp3\nfmt=flac\n", false, OutputFormat::Mp3},
        {"fmt=mp3\nfmt=wav\n", false, OutputFormat::Wav},
        {"dir=" + dir + "\ndir=/nowhere/at/all\n", true, OutputFormat::Mp4},
        {"# comment\n\nkey=value\ndir=" + dir + "\n\n", true, OutputFormat::Mp4},
        {"\xEF\xBB\xBF"
         "dir=" +
             dir + "\nfmt=wav\n",
         false, OutputFormat::Wav},
        // One byte that is not UTF-8 anywhere spoils the whole file.
        {"dir=" + dir + "\nfmt=wav\n\xFF\n", false, OutputFormat::Mp4},
        {"dir=" + dir + "\nfmt=wav\nx\xC3(\n", false, OutputFormat::Mp4},
        {"dir=" + dir + "\nfmt=wav\n\xED\xA0\x80\n", false, OutputFormat::Mp4},
        {"dir=" + dir + "\nfmt=wav\n\xC0\xAF\n", false, OutputFormat::Mp4},
        // A NUL byte would cut the path short at the system call; it names no folder.
        {"dir=" + dir + std::string("\0/x", 3) + "\n", false, OutputFormat::Mp4},
    };
    for (const Case& c : cases) {
        test::write_file(config(), c.content);
        const Settings settings = load_settings();
        EXPECT_EQ(settings.folder, c.expect_existing ? existing_ : default_folder())
            << testing::PrintToString(c.content);
        EXPECT_EQ(settings.format, c.format) << testing::PrintToString(c.content);
        EXPECT_EQ(test::read_file(config()), c.content) << "loading never rewrites the file";
    }
    // The second valid "dir=" line wins when it exists.
    test::write_file(config(), "dir=" + dir + "\ndir=" + other + "\n");
    EXPECT_EQ(load_settings().folder, other_);
}

TEST_F(SettingsTest, FolderMustBeADirectoryNow) {
    test::write_file(root_ / "a-file", "x");
    std::filesystem::create_symlink(existing_, root_ / "link-to-dir");
    std::filesystem::create_symlink(root_ / "a-file", root_ / "link-to-file");
    std::filesystem::create_symlink(root_ / "gone", root_ / "dangling");
    struct Case {
        std::filesystem::path path;
        bool accepted;
    };
    const Case cases[] = {
        {root_ / "link-to-dir", true},
        {root_ / "a-file", false},
        {root_ / "link-to-file", false},
        {root_ / "dangling", false},
    };
    for (const Case& c : cases) {
        test::write_file(config(), "dir=" + c.path.string() + "\n");
        EXPECT_EQ(load_settings().folder, c.accepted ? c.path : default_folder()) << c.path;
    }
}

TEST_F(SettingsTest, UnreadableFileGivesTheDefaults) {
    std::filesystem::create_directories(config());  // a folder where the file should be
    const Settings settings = load_settings();
    EXPECT_EQ(settings.folder, default_folder());
    EXPECT_EQ(settings.format, OutputFormat::Mp4);
}

TEST_F(SettingsTest, SaveCreatesTheDataFolderAndWritesTwoLines) {
    env_.data_home(root_ / "deep" / "er" / "data");
    save_settings(existing_, OutputFormat::Mp3);
    EXPECT_EQ(test::read_file(config()), "dir=" + existing_.string() + "\nfmt=mp3\n");

    const Settings settings = load_settings();
    EXPECT_EQ(settings.folder, existing_);
    EXPECT_EQ(settings.format, OutputFormat::Mp3);
}

TEST_F(SettingsTest, SaveReplacesEverythingThatWasThere) {
    test::write_file(config(), "dir=/somewhere/far/away/and/long\nfmt=wav\nextra=kept?\n# more\n");
    save_settings(other_, OutputFormat::Mp4);
    EXPECT_EQ(test::read_file(config()), "dir=" + other_.string() + "\nfmt=mp4\n");

    // Saving the same values again writes the same bytes.
    save_settings(other_, OutputFormat::Mp4);
    EXPECT_EQ(test::read_file(config()), "dir=" + other_.string() + "\nfmt=mp4\n");
}

TEST_F(SettingsTest, FolderThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    const std::filesystem::path odd = root_ / "caf\xE9";
    save_settings(odd, OutputFormat::Wav);
    EXPECT_EQ(test::read_file(config()),
              "dir=" + (root_ / "caf\xEF\xBF\xBD").string() + "\nfmt=wav\n");
    EXPECT_EQ(load_settings().format, OutputFormat::Wav) << "the file stays readable";
}

TEST_F(SettingsTest, OnlyFoldersTheFileGivesBackExactlyAreSaved) {
    struct Case {
        std::string name;  // below the test's root
        bool saved;
    };
    const Case cases[] = {
        // A line feed would split the line: this one would come back as the other folder.
        {"x\ndir=" + other_.string(), false},
        {"two\nlines", false},
        {"ends with a carriage return\r", false},
        {std::string("nul\0byte", 8), false},
        // The loader takes the rest of the line verbatim, so all of these come back.
        {"carriage\rreturn inside", true},
        {" leading and trailing spaces ", true},
        {"tab\there", true},
        {"dir=x", true},
        {"# not a comment", true},
        {"Vidéos", true},
    };
    const std::string previous = "dir=" + existing_.string() + "\nfmt=wav\n";
    for (const Case& c : cases) {
        const std::filesystem::path folder = root_ / c.name;
        const std::string trace = testing::PrintToString(c.name);
        test::write_file(config(), previous);
        if (!c.saved) {
            save_settings(folder, OutputFormat::Mp3);
            EXPECT_EQ(test::read_file(config()), previous) << trace << ": the previous file stays";
            continue;
        }
        std::filesystem::create_directories(folder);
        save_settings(folder, OutputFormat::Mp3);
        EXPECT_EQ(test::read_file(config()), "dir=" + folder.string() + "\nfmt=mp3\n") << trace;
        const Settings settings = load_settings();
        EXPECT_EQ(settings.folder, folder) << trace;
        EXPECT_EQ(settings.format, OutputFormat::Mp3) << trace;
    }
}

// A config.txt that someone else could have written, or could read back, is not the user's.
TEST_F(SettingsTest, ADataFolderOthersCouldWriteIntoIsNeitherReadNorWritten) {
    const std::filesystem::path data = platform::data_dir();
    const std::string planted = "dir=" + existing_.string() + "\nfmt=wav\n";
    bool skipped = false;
    for (const test::Owner owner : {test::Owner::Me, test::Owner::SomeoneElse}) {
        test::write_file(config(), planted);
        const auto mode = owner == test::Owner::Me ? std::filesystem::perms::all
                                                   : std::filesystem::perms::owner_all;
        if (!test::make_folder(data, mode, owner)) {
            skipped = true;  // only root can make a folder someone else's
            continue;
        }
        const Settings settings = load_settings();
        EXPECT_EQ(settings.folder, default_folder());
        EXPECT_EQ(settings.format, OutputFormat::Mp4);
        save_settings(other_, OutputFormat::Mp3);
        EXPECT_EQ(test::read_file(config()), planted);
    }
    if (skipped)
        GTEST_SKIP() << "folders of another user need root; that case did not run";
}

TEST_F(SettingsTest, SaveFailuresAreIgnored) {
    // The data folder's place is taken by a file: neither the folder nor config.txt can be made.
    test::write_file(root_ / "blocked", "not a folder");
    env_.data_home(root_ / "blocked");
    save_settings(existing_, OutputFormat::Wav);
    EXPECT_EQ(test::read_file(root_ / "blocked"), "not a folder");
    EXPECT_EQ(load_settings().format, OutputFormat::Mp4);

    // config.txt's place is taken by a folder.
    env_.data_home(root_ / "data");
    std::filesystem::create_directories(config());
    save_settings(existing_, OutputFormat::Wav);
    EXPECT_TRUE(std::filesystem::is_directory(config()));
}

}  // namespace
}  // namespace zv::app
