#include "download/job/ytdlp_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/path_text.h"
#include "support/scoped_env.h"

// The PATH a yt-dlp child gets, as Linux writes a search path: ":" between folders and the C
// library's default when PATH is unset.
namespace zv::job {
namespace {

platform::Command build(OutputFormat format, std::string_view link) {
    return build_ytdlp_command(
        "/opt/yt dlp/yt-dlp", "/opt/ff mpeg/ffmpeg", "/o", "/t", format, link,
        platform::path_from_text("/home/léa/.local/share/ZovezaVorarovero/bin"));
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
        const platform::Command command = build(OutputFormat::Mp4, "x");
        // After the encoding, the plugins' switch and the three temporary folders.
        ASSERT_EQ(command.environment.size(), 6u) << c.expected;
        EXPECT_EQ(command.environment.back().first, "PATH");
        EXPECT_EQ(command.environment.back().second, c.expected);
    }
}

TEST(YtdlpCommand, LeavesPathAloneForAFolderPathCannotName) {
    test::ScopedEnv env;
    env.set("PATH", "/usr/bin");
    const platform::Command command =
        build_ytdlp_command("/y", "/f", "/o", "/t", OutputFormat::Mp3, "x", "/home/a:b/bin");
    for (const auto& [name, value] : command.environment)
        EXPECT_NE(name, "PATH") << value;
    EXPECT_EQ(command.environment.size(), 5u);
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
        const platform::Command command =
            build_ytdlp_command("/y", c.ffmpeg, scratch / "made", scratch / "parts",
                                OutputFormat::Mp4, "x", "/b", {}, {}, {}, scratch);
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
