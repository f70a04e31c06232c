#include "download/job/run/ytdlp_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "support/scoped_env.h"

// The PATH a yt-dlp child gets, as Linux writes a search path: ":" between folders and the C
// library's default when PATH is unset.
namespace zv::job {
namespace {

YtdlpRun run_of(const std::filesystem::path& tools_folder) {
    return {.ytdlp = "/opt/yt dlp/yt-dlp",
            .ffmpeg = "/opt/ff mpeg/ffmpeg",
            .tools_folder = tools_folder,
            .links = {"x"},
            .output_folder = "/o",
            .temp_folder = "/t"};
}

platform::Command build(const YtdlpRun& run) {
    Result<platform::Command> command = build_ytdlp_command(run);
    EXPECT_TRUE(command.ok()) << command.error();
    return command ? std::move(command).value() : platform::Command{};
}

// Every value the child's environment gives PATH.
std::vector<std::string> paths_of(const platform::Command& command) {
    std::vector<std::string> paths;
    for (const auto& [name, value] : command.environment) {
        if (name == "PATH")
            paths.push_back(value);
    }
    return paths;
}

// The tools folder comes first on the child's PATH, so that any yt-dlp finds the JavaScript
// runtime installed there; what the child would otherwise search stays behind it.
TEST(YtdlpCommand, PutsTheToolsFolderFirstOnPath) {
    const std::string bin = "/home/léa/.local/share/ZovezaVorarovero/bin";
    struct Case {
        std::optional<std::string> path;  // nothing: unset
        std::string expected;
    };
    const Case cases[] = {
        {"/usr/local/bin:/usr/bin:/bin", bin + ":/usr/local/bin:/usr/bin:/bin"},
        // An empty PATH means the current folder, and still does behind the tools folder.
        {"", bin + ":"},
        // Unset, the child would search the C library's default path.
        {std::nullopt, bin + ":/bin:/usr/bin"},
    };
    for (const Case& c : cases) {
        test::ScopedEnv env;
        if (c.path)
            env.set("PATH", *c.path);
        else
            env.unset("PATH");
        const platform::Command command =
            build(run_of(platform::path_from_text("/home/léa/.local/share/ZovezaVorarovero/bin")));
        // After the encoding, the plugins' switch and the three temporary folders.
        ASSERT_EQ(command.environment.size(), 6u) << c.expected;
        EXPECT_EQ(command.environment.back().first, "PATH");
        EXPECT_EQ(command.environment.back().second, c.expected);
    }
}

TEST(YtdlpCommand, LeavesPathAloneForAFolderPathCannotName) {
    test::ScopedEnv env;
    env.set("PATH", "/usr/bin");
    const platform::Command command = build(run_of("/home/a:b/bin"));
    for (const auto& [name, value] : command.environment)
        EXPECT_NE(name, "PATH") << value;
    EXPECT_EQ(command.environment.size(), 5u);
}

// The folders of the job's tools go first, in their order, and PATH is given once: the tools
// folder only stands in when PATH can express none of them.
TEST(YtdlpCommand, PutsTheToolsOwnFoldersFirstOnPathInTheirOrder) {
    test::ScopedEnv env;
    env.set("PATH", "/usr/bin:/bin");
    struct Case {
        std::vector<std::filesystem::path> first;
        std::string expected;
    };
    const Case cases[] = {
        {{"/deno", "/data/bin", "/elsewhere"}, "/deno:/data/bin:/elsewhere:/usr/bin:/bin"},
        {{"/a:b", "/elsewhere"}, "/elsewhere:/usr/bin:/bin"},
        {{"/a:b"}, "/tools:/usr/bin:/bin"},
        {{}, "/tools:/usr/bin:/bin"},
    };
    for (const Case& c : cases) {
        YtdlpRun run = run_of("/tools");
        run.first_on_path = c.first;
        EXPECT_EQ(paths_of(build(run)), std::vector<std::string>{c.expected});
    }
}

// In a data folder whose path holds "$HOME", yt-dlp runs in the job's scratch folder and is
// given the paths relative to it (the temporary one relative to the home path, onto which yt-dlp
// joins it), ffmpeg's climbing out of it; a path without anything to expand stays whole.
TEST(YtdlpCommand, PathsThatWouldExpandGoRelativeToTheWorkingFolder) {
    struct Case {
        const char* data;
        const char* ffmpeg;
        const char* ffmpeg_given;
        const char* temp_given;
    };
    const Case cases[] = {
        {"/d/$HOME/Zv", "/d/$HOME/Zv/bin/ffmpeg", "../../bin/ffmpeg", "temp:../parts"},
        {"/d/$HOME/Zv", "/usr/bin/ffmpeg", "/usr/bin/ffmpeg", "temp:../parts"},
        {"/d/plain/Zv", "/d/plain/Zv/bin/ffmpeg", "/d/plain/Zv/bin/ffmpeg",
         "temp:/d/plain/Zv/tmp/job-1/parts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ffmpeg);
        const std::filesystem::path scratch = std::filesystem::path(c.data) / "tmp" / "job-1";
        YtdlpRun run = run_of("/b");
        run.ffmpeg = c.ffmpeg;
        run.output_folder = scratch / "made";
        run.temp_folder = scratch / "parts";
        run.working_folder = scratch;
        const platform::Command command = build(run);
        EXPECT_EQ(command.working_folder, scratch);
        const auto& a = command.arguments;
        const auto after = [&](std::string_view option, std::size_t nth = 0) {
            auto it = a.begin();
            for (std::size_t seen = 0;; ++seen) {
                it = std::find(it, a.end(), option);
                if (it == a.end() || it + 1 == a.end())
                    return std::string();
                if (seen == nth)
                    return *(it + 1);
                ++it;
            }
        };
        EXPECT_EQ(after("-P"), "made");
        EXPECT_EQ(after("-P", 1), c.temp_given);
        EXPECT_EQ(after("--ffmpeg-location"), c.ffmpeg_given);
    }
}

}  // namespace
}  // namespace zv::job
