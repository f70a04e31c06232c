// The tool search where Linux differs: execute rights, folders others could write into, links
// and PATH entries as a shell reads them.
#include <gtest/gtest.h>

#include "download/tools/tool_paths.h"
#include "support/folder_owner.h"
#include "tools/find_tool_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::write_executable;
using FindToolOnLinux = FindTool;

TEST_F(FindToolOnLinux, SkipsFoldersAndFilesNobodyMayRun) {
    fs::create_directories(bin() / "ffmpeg");
    test::write_file(root_ / "a/ffmpeg", "not executable");
    write_executable(root_ / "b/ffmpeg");
    write_executable(bin() / "ffmpeg.part");
    write_executable(bin() / "ffmpeg.tar.xz");
    EXPECT_EQ(find_tool("ffmpeg"), root_ / "b/ffmpeg");
}

TEST_F(FindToolOnLinux, KeepsPathEntriesAsWritten) {
    write_executable(root_ / "real/yt-dlp");
    fs::create_directory_symlink(root_ / "real", root_ / "link");
    set_path({root_ / "link"});
    EXPECT_EQ(find_tool("yt-dlp"), root_ / "link/yt-dlp") << "not made canonical";

    const fs::path old_cwd = fs::current_path();
    fs::current_path(root_.path());
    env_.set("PATH", "nowhere:real");
    EXPECT_EQ(find_tool("yt-dlp"), fs::path("real/yt-dlp")) << "a relative entry stays relative";
    write_executable(root_ / "yt-dlp");
    env_.set("PATH", "nowhere::real");
    EXPECT_EQ(find_tool("yt-dlp"), fs::path("./yt-dlp")) << "an empty entry is the current folder";
    fs::current_path(old_cwd);
}

// A tool in a folder that someone else could have written into would run as the user.
TEST_F(FindToolOnLinux, PassesOverToolsInAFolderOthersCouldWriteInto) {
    using P = fs::perms;
    using test::Owner;
    struct Case {
        fs::path folder;
        P mode;
        Owner owner;
    };
    const Case cases[] = {
        {root_ / "data/ZovezaVorarovero", P::all, Owner::Me},
        {root_ / "data/ZovezaVorarovero", P::owner_all, Owner::SomeoneElse},
        {bin(), P::owner_all | P::group_write, Owner::Me},
        {bin(), P::owner_all, Owner::SomeoneElse},
    };
    write_executable(root_ / "a/yt-dlp");
    bool skipped = false;
    for (const Case& c : cases) {
        fs::remove_all(root_ / "data");
        write_executable(bin() / "yt-dlp");
        if (!test::make_folder(c.folder, c.mode, c.owner)) {
            skipped = true;  // only root can make a folder someone else's
            continue;
        }
        EXPECT_EQ(find_tool("yt-dlp"), root_ / "a/yt-dlp") << c.folder;
    }

    // A link in the tools folder's place, even to a folder of the user's own.
    fs::remove_all(root_ / "data");
    write_executable(root_ / "elsewhere/yt-dlp");
    fs::create_directories(root_ / "data/ZovezaVorarovero");
    fs::create_directory_symlink(root_ / "elsewhere", bin());
    EXPECT_EQ(find_tool("yt-dlp"), root_ / "a/yt-dlp");
    if (skipped)
        GTEST_SKIP() << "folders of another user need root; those cases did not run";
}

}  // namespace
}  // namespace zv::tools
