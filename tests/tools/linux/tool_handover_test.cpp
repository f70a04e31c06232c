#include "download/tools/tool_handover.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "download/tools/ytdlp_store.h"
#include "platform/command_output.h"
#include "support/executable_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class HandTools : public ::testing::Test {
  protected:
    HandTools() { env_.data_home(root_ / "data").set("PATH", "/usr/bin:/bin"); }

    // A yt-dlp unpacked as the version `version`, running the real one at `program`.
    fs::path version_of(const std::string& version, const fs::path& program) const {
        const fs::path folder = ytdlp_versions_dir() / version;
        fs::create_directories(folder);
        fs::create_symlink(program, folder / "yt-dlp_linux");
        return folder / "yt-dlp_linux";
    }
    fs::path deno() const { return root_ / "deno-beside-the-program/deno"; }
    ToolPaths tools(const fs::path& ytdlp) const {
        return {ytdlp, root_ / "bin/ffmpeg", deno(), nullptr};
    }

    test::TempDir root_;
    test::ScopedEnv env_;
};

// Options end before "--"; whatever else the command holds stays.
platform::Command listing(const fs::path& ytdlp) {
    return {ytdlp, {"--ignore-config", "--list-extractors", "--", "link"}, {{"A", "1"}}};
}

TEST_F(HandTools, PutsEachToolsFolderFirstOnPath) {
    platform::Command command = listing("/elsewhere/yt-dlp");
    command.environment.emplace_back("PATH", "/data/bin:/usr/bin:/bin");
    hand_tools_to(command, tools("/elsewhere/yt-dlp"));
    const auto path = std::find_if(command.environment.begin(), command.environment.end(),
                                   [](const auto& entry) { return entry.first == "PATH"; });
    ASSERT_NE(path, command.environment.end());
    EXPECT_EQ(path->second, deno().parent_path().string() + ":" + (root_ / "bin").string() +
                                ":/elsewhere:/usr/bin:/bin");
    EXPECT_EQ(std::count_if(command.environment.begin(), command.environment.end(),
                            [](const auto& entry) { return entry.first == "PATH"; }),
              1);
    EXPECT_EQ(command.arguments, listing("").arguments) << "a yt-dlp of unknown age";
}

// The real yt-dlps: the current one is handed Deno and runs with it; Debian's 2023 one, which
// would refuse the option, is not.
TEST_F(HandTools, HandsDenoByItsPathOnlyToAYtdlpThatKnowsTheOption) {
    const fs::path current = fs::path(ZV_SOURCE_DIR) / "build/current-ytdlp/yt-dlp";
    struct Case {
        std::string version;
        fs::path program;
        bool handed;
    };
    std::vector<Case> cases = {{"2023.03.04", "/usr/bin/yt-dlp", false},
                               {"2025.11.11", "/usr/bin/yt-dlp", false}};
    if (fs::exists(current))
        cases.push_back({"2026.10.26", current, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const fs::path ytdlp = version_of(c.version, c.program);
        platform::Command command = listing(ytdlp);
        hand_tools_to(command, tools(ytdlp));
        std::vector<std::string> expected = listing("").arguments;
        if (c.handed) {
            expected.insert(expected.end() - 2, {"--js-runtimes", "deno:" + deno().string()});
        }
        EXPECT_EQ(command.arguments, expected);
        command.arguments.pop_back();
        command.arguments.pop_back();
        auto output = platform::run_for_output(command, 60s, {});
        ASSERT_TRUE(output.ok()) << output.error();
        EXPECT_EQ(output.value().exit_code, 0) << "the yt-dlp refused its options";
    }
}

}  // namespace
}  // namespace zv::tools
