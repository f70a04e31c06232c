// Windows names are UTF-16: one that is no text is an unpaired surrogate. And they may be longer
// than the old 260 characters.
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

}  // namespace
}  // namespace zv::settings
