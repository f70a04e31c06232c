// Windows names are UTF-16: one that is no text is an unpaired surrogate.
#include <gtest/gtest.h>

#include <string>

#include "settings/settings_fixture.h"

namespace zv::app {
namespace {

TEST_F(SettingsTest, FolderThatIsNotUtf16IsWrittenWithReplacementCharacters) {
    save_settings(root_ / std::filesystem::path(L"caf\xD800"), job::OutputFormat::Wav);
    EXPECT_EQ(
        test::read_file(config()),
        "dir=" + platform::path_text(root_ / std::filesystem::path(L"caf\uFFFD")) + "\nfmt=wav\n");
    EXPECT_EQ(load_settings().format, job::OutputFormat::Wav) << "the file stays readable";
}

}  // namespace
}  // namespace zv::app
