/*
 * Checks the conversion between Windows' UTF-16 paths and UTF-8 text in both directions, then
 * takes converted names through real files. What cannot be converted must come out as U+FFFD
 * instead of failing. The tests that touch the disk each work in a fresh folder, and the last one
 * looks at how a failed read is reported.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/folders.h"
#include "settings/settings.h"
#include "windows_fixtures.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

TEST(PathText, CodeUnitsThatFormNoCharacterBecomeReplacementCharacters) {
    struct Case {
        std::wstring path;
        std::string text;
    };
    // A lone surrogate cannot be spelled as an escape in a literal, so it is added as a number. In
    // the last case the low half 0xDC00 comes before the high half 0xD800, which forms no pair, so
    // two replacement characters are expected.
    const Case cases[] = {
        {L"C:\\Vidéos\\日本", "C:\\Vid\u00E9os\\\u65E5\u672C"},
        {L"C:\\\U0001F3B5.mp3", "C:\\\U0001F3B5.mp3"},
        {std::wstring(L"a") + wchar_t(0xD800) + L"b", "a\uFFFDb"},
        {std::wstring(L"a") + wchar_t(0xDC00), "a\uFFFD"},
        {std::wstring(1, wchar_t(0xDC00)) + wchar_t(0xD800), "\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(path_text(fs::path(c.path)), c.text);
}

TEST(PathText, TextBecomesThePathItNames) {
    EXPECT_EQ(path_from_text("C:\\Vid\u00E9os\\\U0001F3B5").native(), L"C:\\Vidéos\\\U0001F3B5");
    // Split in two because "\xFFb" would be read as one longer hex escape. 0xFF never occurs in
    // UTF-8 and 0xC3 lacks its second byte, so each becomes one U+FFFD.
    EXPECT_EQ(path_from_text("a\xFF"
                             "b\xC3")
                  .native(),
              L"a\uFFFDb\uFFFD");
}

TEST(PathText, AFileWithAnyNameIsWrittenAndRead) {
    test::TestFolder folder;
    const fs::path file = folder / path_from_text("\u00E9t\u00E9 \u65E5\u672C \U0001F3B5.txt");
    ASSERT_TRUE(write_whole_file(file, "contenu").ok());
    EXPECT_TRUE(fs::is_regular_file(file));
    const Result<std::string> read = read_whole_file(file);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), "contenu");
}

TEST(PathText, TheSettingsFileShowsAnUnpairedSurrogateAsAReplacementCharacter) {
    test::TestFolder folder;
    // Declared after the folder and so destroyed first: the variable is restored before the folder
    // it names is removed.
    test::ScopedVariables variables;
    variables.set(L"LOCALAPPDATA", folder.path().native());
    settings::save_settings(fs::path(std::wstring(L"C:\\a") + wchar_t(0xD800) + L"b"),
                       job::OutputFormat::Wav);
    const Result<std::string> saved = read_whole_file(settings::config_path());
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(saved.value(), "dir=C:\\a\uFFFDb\nfmt=wav\n");
}

TEST(FileIo, FailuresCarryTheSystemsWords) {
    test::TestFolder folder;
    const Result<std::string> missing = read_whole_file(folder / "missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());
    EXPECT_EQ(missing.error().find("Windows error"), std::string::npos) << missing.error();
    EXPECT_FALSE(read_whole_file(folder.path()).ok()) << "a folder is no file";
}

}  // namespace
}  // namespace zv::platform
