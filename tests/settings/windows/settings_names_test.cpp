// Windows names are UTF-16: one that is no text is an unpaired surrogate. And they may be longer
// than the old 260 characters.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "settings/settings_fixture.h"

namespace zv::settings {
namespace {

TEST_F(SettingsTest, FolderThatIsNotUtf16IsWrittenWithReplacementCharacters) {
    save_settings(root_ / std::filesystem::path(L"caf\xD800"), job::OutputFormat::Wav);
    EXPECT_EQ(
        test::read_file(config()),
        "dir=" + platform::path_text(root_ / std::filesystem::path(L"caf\uFFFD")) + "\nfmt=wav\n");
    EXPECT_EQ(load_settings().format, job::OutputFormat::Wav) << "the file stays readable";
}

// The program is long-path aware (its manifest): a saved folder past 260 characters is kept at
// start rather than replaced by the download folder.
TEST_F(SettingsTest, FolderPastTheOldPathLimitIsKept) {
    std::filesystem::path folder = root_ / "long";
    while (folder.native().size() < 300)
        folder /= platform::path_from_text("dossier très long " + std::string(20, 'x'));
    ASSERT_GT(folder.native().size(), 300u);
    expect_saved_and_loaded(folder);
}

// A saved folder that Windows cannot use as named leaves the download folder, and says why: a name
// it keeps for a device, one whose last dot or space it would drop (and so use another folder),
// or a drive that is not there.
TEST_F(SettingsTest, FolderWindowsCannotUseGivesANote) {
    const DWORD drives = GetLogicalDrives();
    char missing = 0;
    for (char letter = 'Z'; letter >= 'D' && missing == 0; --letter) {
        if ((drives & (1u << (letter - 'A'))) == 0)
            missing = letter;
    }
    ASSERT_NE(missing, 0) << "every drive letter is in use";
    struct Case {
        std::filesystem::path saved;
        std::string note;
    };
    const std::string reserved = " \u00BB : NOM R\u00C9SERV\u00C9 DE WINDOWS";
    const Case cases[] = {
        {existing_ / "CON", "\u00AB CON" + reserved},
        {existing_ / "nul.txt" / "Musique", "\u00AB nul.txt" + reserved},
        {existing_ / "Aux", "\u00AB Aux" + reserved},
        {existing_ / "COM1", "\u00AB COM1" + reserved},
        {existing_ / "lpt9 .mp3", "\u00AB lpt9 .mp3" + reserved},
        {root_ / "Musique.", "\u00AB Musique. \u00BB : POINT OU ESPACE FINAL"},
        {root_ / "Musique " / "2026", "\u00AB Musique  \u00BB : POINT OU ESPACE FINAL"},
        {std::string(1, missing) + ":\\Musique", std::string("LECTEUR ") + missing + ": ABSENT"},
        {existing_ / "gone", "DOSSIER ENREGISTR\u00C9 \u00AB gone \u00BB INTROUVABLE"},
    };
    // "Musique" exists, so that a dropped dot or space would find a folder.
    std::filesystem::create_directories(root_ / "Musique");
    for (const Case& c : cases) {
        test::write_file(config(), "dir=" + platform::path_text(c.saved) + "\n");
        const Settings settings = load_settings();
        EXPECT_EQ(settings.folder, default_folder()) << c.note;
        EXPECT_EQ(settings.folder_note, c.note);
    }
    // Names that only look like them are folders like any other.
    for (const char* name : {"CONSOLE", "COM10", "nul-et-non-avenu", "Musique.2026"}) {
        std::filesystem::create_directories(existing_ / name);
        test::write_file(config(), "dir=" + platform::path_text(existing_ / name) + "\n");
        const Settings settings = load_settings();
        EXPECT_EQ(settings.folder, existing_ / name);
        EXPECT_EQ(settings.folder_note, "") << name;
    }
}

}  // namespace
}  // namespace zv::settings
