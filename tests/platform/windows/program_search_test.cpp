#include "platform/program_search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/command_output.h"
#include "windows_fixtures.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "MZ";
}

TEST(PathFolders, SplitsAtSemicolonsOutsideQuotesAndSkipsEmptyEntries) {
    struct Case {
        std::optional<std::wstring> path;
        std::vector<std::wstring> folders;
    };
    // An unset and an empty PATH both give no folders. Quotes protect a semicolon and are then
    // dropped, so "C:\x;y" in quotes stays one folder; they may also stand in the middle of an
    // entry, and an entry of nothing but quotes counts as empty.
    const Case cases[] = {
        {std::nullopt, {}},
        {L"", {}},
        {L"C:\\a;D:\\b c", {L"C:\\a", L"D:\\b c"}},
        {L";C:\\a;;D:\\b;", {L"C:\\a", L"D:\\b"}},
        {L"\"C:\\x;y\";C:\\z", {L"C:\\x;y", L"C:\\z"}},
        {L"C:\\\"quoted part\"\\bin;\"\"", {L"C:\\quoted part\\bin"}},
        {L"relative\\tools", {L"relative\\tools"}},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so each case's PATH is undone before the next is set.
        test::ScopedVariables variables;
        variables.set(L"PATH", c.path);
        std::vector<std::wstring> folders;
        for (const fs::path& folder : path_folders())
            folders.push_back(folder.native());
        EXPECT_EQ(folders, c.folders) << (c.path ? fs::path(*c.path).string() : "unset");
    }
}

TEST(PathWithFolderFirst, PutsTheFolderBeforeTheInheritedPath) {
    test::ScopedVariables variables;
    variables.set(L"PATH", L"C:\\Windows;C:\\été");
    EXPECT_EQ(path_with_folder_first(L"C:\\bin"), "C:\\bin;C:\\Windows;C:\\\u00E9t\u00E9");
    // PATH would read this folder as two entries, C:\a and b, so there is no answer; nor is there
    // one for an empty folder.
    EXPECT_EQ(path_with_folder_first(L"C:\\a;b"), std::nullopt);
    EXPECT_EQ(path_with_folder_first(L""), std::nullopt);
    variables.set(L"PATH", std::nullopt);
    // With no PATH to follow, the folder stands alone, without a semicolon that would add an empty
    // entry.
    EXPECT_EQ(path_with_folder_first(L"C:\\bin"), "C:\\bin");
}

// The extension plays no part: a text file counts, while a folder named like a program does not.
TEST(IsExecutableFile, IsAnyRegularFile) {
    test::TestFolder folder;
    touch(folder / "tool.exe");
    touch(folder / "notes.txt");
    fs::create_directories(folder / "folder.exe");
    EXPECT_TRUE(is_executable_file(folder / "tool.exe"));
    EXPECT_TRUE(is_executable_file(folder / "notes.txt"));
    EXPECT_FALSE(is_executable_file(folder / "folder.exe"));
    EXPECT_FALSE(is_executable_file(folder / "missing.exe"));
}

// The tool search as a copy of the stand-in placed in `folder` runs it: "next to the program"
// is then that folder.
class FindTool : public ::testing::Test {
  protected:
    // Points the data folder into the test folder and unsets PATH, so that tools installed on the
    // machine cannot turn up in the answers.
    FindTool() {
        fs::create_directories(program_folder());
        fs::copy_file(test::stand_in(), program_folder() / "zv_stand_in.exe");
        variables_.set(L"LOCALAPPDATA", (root_ / "local").native());
        variables_.set(L"ZV_FORCE_SETUP", std::nullopt);
        variables_.set(L"PATH", std::nullopt);
    }
    fs::path program_folder() const { return root_ / "program"; }
    fs::path data_bin() const { return root_ / "local" / "ZovezaVorarovero" / "bin"; }
    // Each call starts a new process, so it sees the variables and current folder as they are at
    // that moment. An empty answer means the tool was not found; "(failed)" equals no expected
    // path, so a failed run cannot pass for that.
    std::string found(const std::string& name) {
        auto answer =
            run_for_output({program_folder() / "zv_stand_in.exe", {"find", name}, {}}, 30s, {});
        EXPECT_TRUE(answer.ok()) << (answer.ok() ? "" : answer.error());
        return answer.ok() ? answer.value().standard_output : std::string("(failed)");
    }
    static std::string text(const fs::path& path) { return path.string(); }

    test::TestFolder root_;
    test::ScopedVariables variables_;
};

TEST_F(FindTool, TakesTheCopyNextToTheProgramFirstThenTheDataFolder) {
    touch(data_bin() / "yt-dlp.exe");
    EXPECT_EQ(found("yt-dlp.exe"), text(data_bin() / "yt-dlp.exe"));
    // The copy in the data folder is still there, so this answer shows which of the two wins.
    touch(program_folder() / "yt-dlp.exe");
    EXPECT_EQ(found("yt-dlp.exe"), text(program_folder() / "yt-dlp.exe"));
    fs::create_directories(data_bin() / "ffmpeg.exe");
    EXPECT_EQ(found("ffmpeg.exe"), "") << "a folder is no tool";
}

TEST_F(FindTool, SearchesPathBySemicolonsAfterTheOwnFolders) {
    const fs::path quoted = root_ / "a;b";
    const fs::path later = root_ / "later";
    touch(quoted / "ffmpeg.exe");
    touch(later / "deno.exe");
    touch(root_ / "cwd" / "deno.exe");
    // Holds empty entries, a missing folder and a quoted folder with a semicolon in its name.
    // Finding deno.exe in the last folder shows that the search gets past all of them.
    variables_.set(L"PATH", L";" + (root_ / "none").native() + L";;\"" + quoted.native() + L"\";" +
                                later.native() + L";");
    EXPECT_EQ(found("ffmpeg.exe"), text(quoted / "ffmpeg.exe"));
    EXPECT_EQ(found("deno.exe"), text(later / "deno.exe"));

    // An empty entry is no stand-in for the current folder.
    variables_.set(L"PATH", L";");
    // Only root_/cwd could supply deno.exe now. The old folder is put back before the check, as
    // Windows does not remove a folder that is some process's current one.
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "cwd");
    const std::string from_empty_entry = found("deno.exe");
    fs::current_path(before);
    EXPECT_EQ(from_empty_entry, "");

    // The same folder gave deno.exe above, so the empty answer comes from ZV_FORCE_SETUP alone.
    variables_.set(L"PATH", later.native());
    variables_.set(L"ZV_FORCE_SETUP", L"1");
    EXPECT_EQ(found("deno.exe"), "") << "PATH is left out";
}

}  // namespace
}  // namespace zv::platform
