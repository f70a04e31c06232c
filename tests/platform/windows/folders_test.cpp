#include "platform/folders.h"

#include <gtest/gtest.h>

#include "download/shared/data_folders.h"
#include "windows_fixtures.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;
using folders::data_dir;
using folders::bin_dir;
using folders::tmp_dir;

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

// The user's registry swapped, for this process, for a key of the test's own holding only the
// user's shell folders: `downloads` as the place of the Downloads known folder, or nothing.
class ScopedShellFolders {
  public:
    explicit ScopedShellFolders(const std::optional<std::wstring>& downloads)
        : own_key_(L"Software\\ZovezaVorarovero tests\\Shell folders " +
                   std::to_wstring(GetCurrentProcessId())) {
        HKEY own = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, own_key_.c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &own, nullptr),
                  ERROR_SUCCESS);
        if (downloads) {
            HKEY folders = nullptr;
            EXPECT_EQ(RegCreateKeyExW(own,
                                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"
                                      L"User Shell Folders",
                                      0, nullptr, 0, KEY_SET_VALUE, nullptr, &folders, nullptr),
                      ERROR_SUCCESS);
            const auto bytes = static_cast<DWORD>((downloads->size() + 1) * sizeof(wchar_t));
            EXPECT_EQ(
                RegSetValueExW(folders, L"{374DE290-123F-4565-9164-39C4925E467B}", 0, REG_EXPAND_SZ,
                               reinterpret_cast<const BYTE*>(downloads->c_str()), bytes),
                ERROR_SUCCESS);
            RegCloseKey(folders);
        }
        EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, own), ERROR_SUCCESS);
        RegCloseKey(own);
    }
    ~ScopedShellFolders() {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, own_key_.c_str());
    }
    ScopedShellFolders(const ScopedShellFolders&) = delete;
    ScopedShellFolders& operator=(const ScopedShellFolders&) = delete;

  private:
    std::wstring own_key_;
};

// A user who moved Downloads (its properties, Location) finds the files where Explorer shows
// that folder, not in a new "Downloads" of the profile.
TEST(DefaultDownloadDir, IsTheDownloadsKnownFolderWhereverTheUserMovedIt) {
    for (const wchar_t* moved :
         {L"D:\\Données\\Téléchargements", L"\\\\serveur\\Zoé\\Téléchargements"}) {
        const ScopedShellFolders folders(std::wstring{moved});
        EXPECT_EQ(default_download_dir().native(), moved);
    }
    // Not moved: the profile's own, as the system knows the profile (not from USERPROFILE,
    // which a program's environment may say anything in).
    test::ScopedVariables variables;
    variables.set(L"USERPROFILE", L"C:\\Users\\ailleurs");
    const ScopedShellFolders folders(std::nullopt);
    const fs::path unmoved = default_download_dir();
    EXPECT_TRUE(unmoved.is_absolute()) << unmoved;
    EXPECT_EQ(unmoved.filename(), L"Downloads");
    EXPECT_NE(unmoved.parent_path(), L"C:\\Users\\ailleurs");
}

TEST(ProgramDir, IsTheFolderOfTheRunningExecutable) {
    const std::optional<fs::path> folder = program_dir();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(fs::is_regular_file(*folder / "zv_stand_in.exe")) << *folder;
}

}  // namespace
}  // namespace zv::platform
