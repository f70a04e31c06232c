#include "platform/folders.h"

#include <gtest/gtest.h>

#include "windows_fixtures.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

TEST(DataDir, IsTheLocalAppDataFolderJoinedAsWindowsJoinsNames) {
    struct Case {
        std::optional<std::wstring> local_app_data;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"C:\\Users\\Zoé\\AppData\\Local", L"C:\\Users\\Zoé\\AppData\\Local\\ZovezaVorarovero"},
        {L"C:\\Data\\", L"C:\\Data\\ZovezaVorarovero"},
        {L"D:/data/", L"D:/data/ZovezaVorarovero"},
        {L"E:", L"E:\\ZovezaVorarovero"},
        {L"", L"ZovezaVorarovero"},
    };
    for (const Case& c : cases) {
        test::ScopedVariables variables;
        variables.set(L"LOCALAPPDATA", c.local_app_data);
        const fs::path expected(c.expected);
        EXPECT_EQ(data_dir().native(), expected.native());
        EXPECT_EQ(bin_dir(), expected / "bin");
        EXPECT_EQ(tmp_dir(), expected / "tmp");
    }
}

// Users may share the temporary folder: the name carries the user's security identifier.
TEST(DataDir, WithoutLocalAppDataIsInTheSystemsTemporaryFolderNamedForTheUser) {
    test::ScopedVariables variables;
    variables.set(L"LOCALAPPDATA", std::nullopt);
    const fs::path temp = system_temp_dir();
    ASSERT_TRUE(temp.is_absolute()) << temp;
    EXPECT_TRUE(fs::is_directory(temp)) << temp;
    const fs::path data = data_dir();
    EXPECT_EQ(data, temp / (L"ZovezaVorarovero-" + test::user_sid_text()));
}

TEST(DefaultDownloadDir, IsDownloadsInTheProfileElseTheCurrentFolder) {
    struct Case {
        std::optional<std::wstring> user_profile;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"C:\\Users\\Zoé", L"C:\\Users\\Zoé\\Downloads"},
        {L"C:\\Users\\x\\", L"C:\\Users\\x\\Downloads"},
        {std::nullopt, L"."},
    };
    for (const Case& c : cases) {
        test::ScopedVariables variables;
        variables.set(L"USERPROFILE", c.user_profile);
        EXPECT_EQ(default_download_dir().native(), c.expected);
    }
}

TEST(ProgramDir, IsTheFolderOfTheRunningExecutable) {
    const std::optional<fs::path> folder = program_dir();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(fs::is_regular_file(*folder / "zv_stand_in.exe")) << *folder;
}

}  // namespace
}  // namespace zv::platform
