#include <gtest/gtest.h>

#include "download/tools/tool_paths.h"
#include "platform/folders.h"
#include "support/fake_tool.h"
#include "support/folder_owner.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::write_executable;

class FindTool : public ::testing::Test {
  protected:
    FindTool() {
        env_.data_home(root_ / "data").unset("TVD_FORCE_SETUP");
        set_path({root_ / "a", root_ / "b"});
    }
    void set_path(const std::vector<fs::path>& folders) {
        std::string value;
        for (const fs::path& folder : folders)
            value += (value.empty() ? "" : ":") + folder.string();
        env_.set("PATH", value);
    }
    fs::path bin() const { return root_ / "data/ZovezaVorarovero/bin"; }

    test::TempDir root_;
    test::ScopedEnv env_;
};

// Installed in /usr/bin beside Debian's yt-dlp, the program's folder would make that copy its
// own; a folder of PATH is PATH, where a copy is judged by its age.
TEST_F(FindTool, TheProgramsFolderCountsAsItsOwnOnlyOffPath) {
    const fs::path program = *platform::program_dir();
    EXPECT_EQ(own_tool_folder(), program);
    set_path({root_ / "a", program, root_ / "b"});
    EXPECT_EQ(own_tool_folder(), std::nullopt);
}

TEST_F(FindTool, TakesTheFirstToolInDataBinThenPathOrder) {
    write_executable(bin() / "yt-dlp");
    write_executable(root_ / "a/yt-dlp");
    write_executable(root_ / "b/yt-dlp");
    EXPECT_EQ(find_tool("yt-dlp"), bin() / "yt-dlp");

    fs::remove(bin() / "yt-dlp");
    EXPECT_EQ(find_tool("yt-dlp"), root_ / "a/yt-dlp");

    fs::remove(root_ / "a/yt-dlp");
    EXPECT_EQ(find_tool("yt-dlp"), root_ / "b/yt-dlp");

    EXPECT_EQ(find_tool("ffmpeg"), std::nullopt);
}

TEST_F(FindTool, SkipsFoldersAndFilesNobodyMayRun) {
    fs::create_directories(bin() / "ffmpeg");
    test::write_file(root_ / "a/ffmpeg", "not executable");
    write_executable(root_ / "b/ffmpeg");
    write_executable(bin() / "ffmpeg.part");
    write_executable(bin() / "ffmpeg.tar.xz");
    EXPECT_EQ(find_tool("ffmpeg"), root_ / "b/ffmpeg");
}

TEST_F(FindTool, ForcedSetupIgnoresPathButNotInstalledTools) {
    write_executable(root_ / "a/yt-dlp");
    write_executable(root_ / "a/ffmpeg");
    write_executable(bin() / "ffmpeg");
    for (const char* value : {"", "0", "1"}) {
        env_.set("TVD_FORCE_SETUP", value);
        EXPECT_EQ(find_tool("yt-dlp"), std::nullopt) << "TVD_FORCE_SETUP=" << value;
        EXPECT_EQ(find_tool("ffmpeg"), bin() / "ffmpeg") << "TVD_FORCE_SETUP=" << value;
    }
    env_.unset("TVD_FORCE_SETUP");
    EXPECT_EQ(find_tool("yt-dlp"), root_ / "a/yt-dlp");
}

TEST_F(FindTool, KeepsPathEntriesAsWritten) {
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
TEST_F(FindTool, PassesOverToolsInAFolderOthersCouldWriteInto) {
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

TEST_F(FindTool, FindsNothingOnPathWhenPathIsUnset) {
    write_executable(root_ / "a/yt-dlp");
    env_.unset("PATH");
    EXPECT_EQ(find_tool("yt-dlp"), std::nullopt);
}

}  // namespace
}  // namespace zv::tools
