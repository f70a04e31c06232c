/*
 * Fills a folder with the tools a job runs: symlinks to yt-dlp, ffmpeg and ffprobe, and a shell
 * script as deno that does nothing but exit 0.
 */
#include "support/linux/tools_under_test.h"

#include <cstdlib>

#include "support/executable_file.h"
#include "support/job_harness.h"

namespace zv::test {

std::filesystem::path ytdlp_under_test() {
    const char* chosen = std::getenv("ZV_TEST_YTDLP");
    // A variable that is set but empty counts as unset, else the path would be empty.
    return chosen != nullptr && *chosen != '\0' ? std::filesystem::path(chosen)
                                                : std::filesystem::path("/usr/bin/yt-dlp");
}

void place_tools_under_test(const std::filesystem::path& bin) {
    std::filesystem::create_symlink(ytdlp_under_test(), bin / "yt-dlp");
    for (const char* tool : {"ffmpeg", "ffprobe"})
        std::filesystem::create_symlink(std::filesystem::path("/usr/bin") / tool, bin / tool);
    write_executable(bin / "deno", "#!/bin/sh\nexit 0\n");
}

}  // namespace zv::test
