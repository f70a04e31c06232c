#include "settings/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "download/shared/data_folders.h"
#include "platform/path_text.h"
#include "settings/settings_fixture.h"
#include "support/temp_dir.h"

namespace zv::settings {
namespace {

using job::OutputFormat;

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
    const Settings settings = load_settings();
    EXPECT_EQ(settings.folder, default_folder());
    EXPECT_EQ(settings.format, OutputFormat::Mp4);
    EXPECT_FALSE(std::filesystem::exists(folders::data_dir())) << "loading creates nothing";
}

TEST_F(SettingsTest, TheFileIsConfigTxtInTheDataFolder) {
    EXPECT_EQ(config_path(), folders::data_dir() / "config.txt");
    EXPECT_FALSE(std::filesystem::exists(folders::data_dir())) << "naming it creates nothing";
}

TEST_F(SettingsTest, ReadsTheLinesOfTheFile) {
    const std::string dir = platform::path_text(existing_);
    const std::string other = platform::path_text(other_);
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
    // A space at the end is part of the name. Windows drops it when it opens a folder and would
    // use the folder without it, another one than named, so there it is refused with a note;
    // elsewhere it names one that does not exist.
    test::write_file(config(), "dir=" + dir + " \n");
    const Settings spaced = load_settings();
    EXPECT_EQ(spaced.folder, default_folder());
    EXPECT_FALSE(spaced.folder_note.empty());
    // The second valid "dir=" line wins when it exists.
    test::write_file(config(), "dir=" + dir + "\ndir=" + other + "\n");
    EXPECT_EQ(load_settings().folder, other_);
}

// A saved folder that is gone, or is no folder, leaves the default folder, with the note the
// folder line shows instead of the change passing unseen.
TEST_F(SettingsTest, FolderMustBeADirectoryNow) {
    for (const std::filesystem::path& file : {root_ / "a-file", existing_ / "a-file"}) {
        test::write_file(file, "x");
    }
    // The note names the folder that is missing, by its last name: the line shows the default
    // folder's path, not that one's.
    const struct {
        std::string saved;
        std::string note;
    } cases[] = {
        {platform::path_text(root_ / "a-file"),
         "DOSSIER ENREGISTR\u00C9 \u00AB a-file \u00BB INTROUVABLE"},
        {platform::path_text(existing_ / "a-file"),
         "DOSSIER ENREGISTR\u00C9 \u00AB a-file \u00BB INTROUVABLE"},
        {platform::path_text(root_ / "unplugged" / "Musique"),
         "DOSSIER ENREGISTR\u00C9 \u00AB Musique \u00BB INTROUVABLE"},
        {platform::path_text(root_ / "unplugged" / platform::path_from_text("Vidéos")) + "/",
         "DOSSIER ENREGISTR\u00C9 \u00AB Vidéos \u00BB INTROUVABLE"},
    };
    for (const auto& c : cases) {
        test::write_file(config(), "dir=" + c.saved + "\n");
        const Settings settings = load_settings();
        EXPECT_EQ(settings.folder, default_folder()) << c.saved;
        EXPECT_EQ(settings.folder_note, c.note) << c.saved;
    }
    test::write_file(config(), "dir=" + platform::path_text(existing_) + "\n");
    EXPECT_EQ(load_settings().folder_note, "");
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
    EXPECT_EQ(test::read_file(config()), "dir=" + platform::path_text(existing_) + "\nfmt=mp3\n");

    const Settings settings = load_settings();
    EXPECT_EQ(settings.folder, existing_);
    EXPECT_EQ(settings.format, OutputFormat::Mp3);
}

// Each later choice is saved as its nearest original format, which an older copy reads alone,
// and its own word on a line of its own, and comes back as it was.
TEST_F(SettingsTest, LaterChoicesRoundTripBesideTheirNearestFormat) {
    struct Case {
        OutputFormat format;
        const char* lines;
    };
    const Case cases[] = {
        {OutputFormat::Mp4Best, "fmt=mp4\nchoice=best\n"},
        {OutputFormat::Mp4Upto2160, "fmt=mp4\nchoice=2160\n"},
        {OutputFormat::Mp4Upto1440, "fmt=mp4\nchoice=1440\n"},
        {OutputFormat::Mp4Upto720, "fmt=mp4\nchoice=720\n"},
        {OutputFormat::Mp4Upto480, "fmt=mp4\nchoice=480\n"},
        {OutputFormat::OriginalAudio, "fmt=mp3\nchoice=original\n"},
        {OutputFormat::Mp4, "fmt=mp4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        save_settings(existing_, c.format);
        EXPECT_EQ(test::read_file(config()),
                  "dir=" + platform::path_text(existing_) + "\n" + c.lines);
        EXPECT_EQ(load_settings().format, c.format);
    }
}

// A choice this copy does not know, or one that does not go with the format beside it, leaves
// that format; without a format line the choice goes with MP4's default.
TEST_F(SettingsTest, AnUnknownChoiceFallsBackToItsFormat) {
    struct Case {
        const char* text;
        OutputFormat format;
    };
    const Case cases[] = {
        {"fmt=mp4\nchoice=4320\n", OutputFormat::Mp4},
        {"fmt=mp3\nchoice=flac\n", OutputFormat::Mp3},
        {"fmt=wav\nchoice=720\n", OutputFormat::Wav},
        {"fmt=mp4\nchoice=original\n", OutputFormat::Mp4},
        {"choice=720\n", OutputFormat::Mp4Upto720},
        {"choice=original\n", OutputFormat::Mp4},
        {"choice=720\nfmt=mp4\n", OutputFormat::Mp4Upto720},
        {"fmt=mp4\nchoice=720\nchoice=\n", OutputFormat::Mp4},
        {"fmt=mp4\nchoice=720\r\n", OutputFormat::Mp4Upto720},
        {"fmt=mp4\nchoice=720 \n", OutputFormat::Mp4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::write_file(config(), c.text);
        EXPECT_EQ(load_settings().format, c.format);
    }
}

TEST_F(SettingsTest, SaveReplacesEverythingThatWasThere) {
    test::write_file(config(), "dir=/somewhere/far/away/and/long\nfmt=wav\nextra=kept?\n# more\n");
    save_settings(other_, OutputFormat::Mp4);
    EXPECT_EQ(test::read_file(config()), "dir=" + platform::path_text(other_) + "\nfmt=mp4\n");

    // Saving the same values again writes the same bytes.
    save_settings(other_, OutputFormat::Mp4);
    EXPECT_EQ(test::read_file(config()), "dir=" + platform::path_text(other_) + "\nfmt=mp4\n");
}

TEST_F(SettingsTest, OnlyFoldersTheFileGivesBackExactlyAreSaved) {
    const std::string previous = "dir=" + platform::path_text(existing_) + "\nfmt=wav\n";
    for (const std::string& name : {
             // A line feed would split the line: this one would come back as the other folder.
             "x\ndir=" + platform::path_text(other_),
             std::string("two\nlines"),
             std::string("ends with a carriage return\r"),
             std::string("nul\0byte", 8),
         }) {
        test::write_file(config(), previous);
        save_settings(root_ / platform::path_from_text(name), OutputFormat::Mp3);
        EXPECT_EQ(test::read_file(config()), previous)
            << testing::PrintToString(name) << ": the previous file stays";
    }
    // The loader takes the rest of the line verbatim, so all of these come back.
    for (const char* name : {"dir=x", "# not a comment", "Vidéos"})
        expect_saved_and_loaded(root_ / platform::path_from_text(name));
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
}  // namespace zv::settings
