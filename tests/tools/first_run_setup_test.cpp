// The first run's installation from the release site, named as this system names the tools: on
// Windows yt-dlp.exe, and ffmpeg.exe with ffprobe.exe from the win64 ZIP, each checked against
// the SHA-256 its release lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "download/tools/tool_names.h"
#include "support/executable_file.h"
#include "support/folder_names.h"
#include "support/program_permissions.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using test::names_in;

TEST_F(EnsureToolsSetup, ForcedSetupInstallsAllInOrderThenFindsThem) {
    const std::string ytdlp(YTDLP_NAME), ffmpeg(FFMPEG_NAME), ffprobe(FFPROBE_NAME),
        deno(DENO_NAME);
    for (const std::string& tool : {ytdlp, ffmpeg, deno})
        test::write_executable(root_ / "path" / tool);
    for (const char* value : {"", "1"}) {
        SCOPED_TRACE(std::string("TVD_FORCE_SETUP=") + value);
        env_.set("TVD_FORCE_SETUP", value);
        // The search reads the variable through the C runtime, whose copy on Windows holds no
        // empty value: there an empty variable is no variable.
        if (std::getenv("TVD_FORCE_SETUP") == nullptr)
            continue;
        fs::remove_all(root_ / "data");
        const size_t before = requested().size();

        job::SharedJob job;
        auto tools = ensure_tools(job, source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, bin() / ytdlp);
        EXPECT_EQ(tools.value().ffmpeg_path, bin() / ffmpeg);
        EXPECT_EQ(tools.value().deno_path, bin() / deno);
        // The installed yt-dlp counts as checked just now.
        EXPECT_EQ(names_in(bin()),
                  (std::set<std::string>{ytdlp, ffmpeg, ffprobe, deno, "yt-dlp.checked"}));
        EXPECT_EQ(test::read_file(bin() / ytdlp), site_.ytdlp_bytes());
        EXPECT_EQ(test::read_file(bin() / ffmpeg), "the ffmpeg");
        EXPECT_EQ(test::read_file(bin() / ffprobe), "the ffprobe");
        EXPECT_EQ(test::read_file(bin() / deno), "#!/bin/sh\necho deno\n");
        for (const std::string& tool : {ytdlp, ffmpeg, ffprobe, deno})
            EXPECT_EQ(fs::status(bin() / tool).permissions(), test::PROGRAM_PERMISSIONS) << tool;
        const std::vector<std::string> all = requested();
        const std::vector<std::string> round(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(round, every_request());
        const job::JobState state = job.snapshot();
        EXPECT_EQ(state.stage, "EXTRACTION DENO");
        EXPECT_TRUE(state.indeterminate);
        EXPECT_TRUE(state.detail.starts_with("PREMIER LANCEMENT · ")) << state.detail;

        // The next job finds what the first installed, although the variable is still set.
        job::SharedJob next;
        auto again = ensure_tools(next, source());
        ASSERT_TRUE(again.ok()) << again.error();
        EXPECT_EQ(again.value().ytdlp_path, bin() / ytdlp);
        EXPECT_EQ(again.value().deno_path, bin() / deno);
        expect_untouched(next);
        EXPECT_EQ(requested().size(), before + every_request().size());
    }
}

}  // namespace
}  // namespace zv::tools
