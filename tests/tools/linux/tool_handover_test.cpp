#include "download/tools/tool_handover.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "download/job/run/ytdlp_command.h"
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

// Each tool's folder once, Deno's first, and none that PATH holds already; no Deno for a yt-dlp
// of unknown age.
TEST_F(HandTools, PutsEachToolsFolderFirstOnPath) {
    const ToolHandover handover = tool_handover(tools("/elsewhere/yt-dlp"));
    EXPECT_EQ(handover.first_on_path,
              (std::vector<fs::path>{deno().parent_path(), root_ / "bin", "/elsewhere"}));
    EXPECT_EQ(handover.deno, std::nullopt) << "a yt-dlp of unknown age";

    const ToolHandover on_path =
        tool_handover({root_ / "bin/yt-dlp", "/usr/bin/ffmpeg", std::nullopt, nullptr});
    EXPECT_EQ(on_path.first_on_path, std::vector<fs::path>{root_ / "bin"});
}

// The real yt-dlps: the current one is handed Deno and runs with it among the job's options;
// Debian's 2023 one, which would refuse the option, is not.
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
        const ToolHandover handover = tool_handover(tools(ytdlp));
        EXPECT_EQ(handover.deno, c.handed ? std::optional(deno()) : std::nullopt);
        auto built = job::build_ytdlp_command({.ytdlp = ytdlp,
                                               .ffmpeg = root_ / "bin/ffmpeg",
                                               .deno = handover.deno,
                                               .first_on_path = handover.first_on_path,
                                               .links = {"link"},
                                               .output_folder = root_ / "made",
                                               .temp_folder = root_ / "parts"});
        ASSERT_TRUE(built.ok()) << built.error();
        platform::Command command = std::move(built).value();
        const auto& a = command.arguments;
        const auto given = std::find(a.begin(), a.end(), "--js-runtimes");
        ASSERT_EQ(given != a.end(), c.handed);
        if (c.handed) {
            ASSERT_NE(given + 1, a.end());
            EXPECT_EQ(*(given + 1), "deno:" + deno().string());
        }
        // The job's options, with a listing in place of the link: it runs nothing but the
        // check of its options.
        ASSERT_GE(a.size(), 2u);
        EXPECT_EQ(*(a.end() - 2), "--");
        command.arguments.resize(a.size() - 2);
        command.arguments.push_back("--list-extractors");
        auto output = platform::run_for_output(command, 60s, {});
        ASSERT_TRUE(output.ok()) << output.error();
        EXPECT_EQ(output.value().exit_code, 0) << "the yt-dlp refused its options";
    }
}

}  // namespace
}  // namespace zv::tools
