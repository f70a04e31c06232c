/*
 * Checks how a tool's version is cut out of the text it prints, and how the versions of a job's
 * tools are joined into one line. The first test feeds fixed strings to the parser alone. The
 * second passes tool paths and reads the finished line.
 */
#include "download/tools/tool_versions.h"

#include <gtest/gtest.h>

#include "download/tools/tool_names.h"
#include "download/tools/ytdlp_store.h"
#include "support/job_harness.h"
#include "support/stand_in.h"

namespace zv::tools {
namespace {

// Whitespace around the word is dropped, and whatever follows it is ignored. An answer without the
// prefix, or an empty one, gives a question mark.
TEST(ToolVersions, TheVersionIsTheFirstWordAfterTheToolsName) {
    const struct {
        const char* answer;
        const char* prefix;
        const char* version;
    } cases[] = {
        {"2025.10.22\n", "", "2025.10.22"},
        {"  2023.03.04.1 \r\n", "", "2023.03.04.1"},
        {"ffmpeg version 7.1.1-1+b1 Copyright (c) 2000-2025\nbuilt with gcc", "ffmpeg version ",
         "7.1.1-1+b1"},
        {"deno 2.1.4 (stable, release, x86_64-unknown-linux-gnu)\nv8 13.0", "deno ", "2.1.4"},
        {"Traceback (most recent call last):", "ffmpeg version ", "?"},
        {"", "", "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(version_in_answer(c.answer, c.prefix), c.version) << c.answer;
}


// yt-dlp's version comes from its version folder, without running it; ffmpeg answers its own;
// a job without Deno says so.
TEST(ToolVersions, NamesEachToolsVersion) {
    test::TestDataHome home;
    // Nothing is written at this path, so 2025.10.22 can come only from the folder's name.
    const std::filesystem::path ytdlp = ytdlp_versions_dir() / "2025.10.22" / YTDLP_NAME;
    const std::filesystem::path ffmpeg = home.root() / FFMPEG_NAME;
    test::write_stand_in(ffmpeg, test::StandIn().print("ffmpeg version 7.1.1-1 Copyright\n").exit(0));
    ToolPaths tools{ytdlp, ffmpeg, std::nullopt, nullptr};
    EXPECT_EQ(tool_versions_text(tools, {}),
              "ZovezaVorarovero 1.0.0 \u00B7 yt-dlp 2025.10.22 \u00B7 ffmpeg 7.1.1-1 \u00B7 Deno "
              "absent");
    tools.ytdlp_path = home.bin() / YTDLP_NAME;  // one of the user's own, never asked
    EXPECT_NE(tool_versions_text(tools, {}).find("yt-dlp ? \u00B7"), std::string::npos);
}

}  // namespace
}  // namespace zv::tools
