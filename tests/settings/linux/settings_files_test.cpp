// Settings cases that need what Linux file systems have: symbolic links, names that are bytes
// rather than UTF-16, and modes that let others write into a folder.
#include <gtest/gtest.h>

#include <string>

#include "download/shared/data_folders.h"
#include "settings/cookie_choice.h"
#include "settings/settings_fixture.h"
#include "support/folder_owner.h"

namespace zv::settings {
namespace {

using job::OutputFormat;

TEST_F(SettingsTest, ALinkCountsAsWhatItLeadsTo) {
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
        {root_ / "link-to-file", false},
        {root_ / "dangling", false},
    };
    for (const Case& c : cases) {
        test::write_file(config(), "dir=" + c.path.string() + "\n");
        EXPECT_EQ(load_settings().folder, c.accepted ? c.path : default_folder()) << c.path;
    }
}

TEST_F(SettingsTest, FolderThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    const std::filesystem::path odd = root_ / "caf\xE9";
    save_settings(odd, OutputFormat::Wav);
    EXPECT_EQ(test::read_file(config()),
              "dir=" + (root_ / "caf\xEF\xBF\xBD").string() + "\nfmt=wav\n");
    EXPECT_EQ(load_settings().format, OutputFormat::Wav) << "the file stays readable";
}

// The saved line keeps every byte but a line feed, so these names come back as they were.
TEST_F(SettingsTest, NamesWithControlCharactersAndOuterSpacesComeBack) {
    for (const char* name :
         {"carriage\rreturn inside", " leading and trailing spaces ", "tab\there"})
        expect_saved_and_loaded(root_ / name);
}

// A config.txt that someone else could have written, or could read back, is not the user's.
TEST_F(SettingsTest, ADataFolderOthersCouldWriteIntoIsNeitherReadNorWritten) {
    const std::filesystem::path data = folders::data_dir();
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

// The browser choice lies beside config.txt and is under the same check: one planted in a data
// folder others could write into is not read, not replaced and not removed.
TEST_F(SettingsTest, ACookieChoiceInADataFolderOthersCouldWriteIntoIsNeitherReadNorWritten) {
    const std::filesystem::path data = folders::data_dir();
    const std::filesystem::path choice = data / "cookies-browser.txt";
    bool skipped = false;
    for (const test::Owner owner : {test::Owner::Me, test::Owner::SomeoneElse}) {
        test::write_file(choice, "chrome\n");
        const auto mode = owner == test::Owner::Me ? std::filesystem::perms::all
                                                   : std::filesystem::perms::owner_all;
        if (!test::make_folder(data, mode, owner)) {
            skipped = true;  // only root can make a folder someone else's
            continue;
        }
        EXPECT_EQ(load_cookie_browser(), std::nullopt);
        save_cookie_browser("firefox");
        EXPECT_EQ(test::read_file(choice), "chrome\n");
        forget_cookie_browser();
        EXPECT_EQ(test::read_file(choice), "chrome\n");
    }
    if (skipped)
        GTEST_SKIP() << "folders of another user need root; that case did not run";
}

}  // namespace
}  // namespace zv::settings
