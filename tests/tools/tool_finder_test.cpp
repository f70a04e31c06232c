// Where the tool search looks, in which order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "download/tools/tool_names.h"
#include "download/tools/tool_paths.h"
#include "platform/folders.h"
#include "tools/find_tool_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::write_executable;

const std::string ytdlp(YTDLP_NAME);
const std::string ffmpeg(FFMPEG_NAME);

// Installed in /usr/bin beside Debian's yt-dlp, the program's folder would make that copy its
// own; a folder of PATH is PATH, where a copy is judged by its age.
TEST_F(FindTool, TheProgramsFolderCountsAsItsOwnOnlyOffPath) {
    const fs::path program = *platform::program_dir();
    EXPECT_EQ(own_tool_folder(), program);
    set_path({root_ / "a", program, root_ / "b"});
    EXPECT_EQ(own_tool_folder(), std::nullopt);
}

TEST_F(FindTool, TakesTheFirstToolInDataBinThenPathOrder) {
    write_executable(bin() / ytdlp);
    write_executable(root_ / "a" / ytdlp);
    write_executable(root_ / "b" / ytdlp);
    EXPECT_EQ(find_tool(ytdlp), bin() / ytdlp);

    fs::remove(bin() / ytdlp);
    EXPECT_EQ(find_tool(ytdlp), root_ / "a" / ytdlp);

    fs::remove(root_ / "a" / ytdlp);
    EXPECT_EQ(find_tool(ytdlp), root_ / "b" / ytdlp);

    EXPECT_EQ(find_tool(ffmpeg), std::nullopt);
}

TEST_F(FindTool, ForcedSetupIgnoresPathButNotInstalledTools) {
    write_executable(root_ / "a" / ytdlp);
    write_executable(root_ / "a" / ffmpeg);
    write_executable(bin() / ffmpeg);
    for (const char* value : {"", "0", "1"}) {
        env_.set("ZV_FORCE_SETUP", value);
        // The search reads the variable through the C runtime, whose copy on Windows holds no
        // empty value: there an empty variable is no variable.
        if (std::getenv("ZV_FORCE_SETUP") == nullptr)
            continue;
        EXPECT_EQ(find_tool(ytdlp), std::nullopt) << "ZV_FORCE_SETUP=" << value;
        EXPECT_EQ(find_tool(ffmpeg), bin() / ffmpeg) << "ZV_FORCE_SETUP=" << value;
    }
    env_.unset("ZV_FORCE_SETUP");
    EXPECT_EQ(find_tool(ytdlp), root_ / "a" / ytdlp);
}

TEST_F(FindTool, FindsNothingOnPathWhenPathIsUnset) {
    write_executable(root_ / "a" / ytdlp);
    env_.unset("PATH");
    EXPECT_EQ(find_tool(ytdlp), std::nullopt);
}

}  // namespace
}  // namespace zv::tools
