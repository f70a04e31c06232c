// A first run killed by SIGKILL, which leaves it no chance to tidy, while it unpacks the ffmpeg
// archive as it arrives, and the setup after it.
#include <gtest/gtest.h>

#include <signal.h>

#include <set>
#include <string>

#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "platform/command_output.h"
#include "support/folder_names.h"
#include "support/poll.h"
#include "support/progress_job.h"
#include "support/release_site.h"
#include "support/test_data.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

// The release host holds the archive's second half until the kill, so the setup is caught with
// ffmpeg unpacked under its working name. The next setup installs what is missing, the tool
// runs, and nothing of the killed setup is left in bin.
TEST_F(EnsureToolsFinding, AFirstRunKilledWhileItUnpacksIsRepairedByTheNextSetup) {
    if (ran_as_setup_copy(env_))
        return;
    test::write_file(root_ / "probe", std::string(64 << 20, '\0'));
    const std::string ffmpeg = "#!/bin/sh\necho ffmpeg version 7\n";
    const std::string folder = test::ffmpeg_release_folder() + "/bin/";
    test::ReleaseSite site;
    site.publish_ffmpeg({folder + std::string(FFMPEG_NAME) + "=" + ffmpeg,
                         folder + std::string(FFPROBE_NAME) + "=@" + (root_ / "probe").string()});
    const fs::path archive = site.ffmpeg_release() / std::string(FFMPEG_ASSET);
    const fs::path gate = root_ / "gate";
    site.misbehave(archive,
                   "hold=" + std::to_string(fs::file_size(archive) / 2) + "&gate=" + gate.string());

    auto child = start_setup_copy(site, root_ / "data");
    ASSERT_TRUE(child.ok()) << child.error();
    const bool unpacking =
        test::eventually([&] { return holds_file_of(bin(), ffmpeg); }, std::chrono::seconds(60));
    ::kill(static_cast<pid_t>(child.value().pid()), SIGKILL);
    (void)child.value().wait();
    test::write_file(gate, "");
    ASSERT_TRUE(unpacking) << "the setup never unpacked ffmpeg";
    EXPECT_FALSE(fs::exists(bin() / std::string(FFMPEG_NAME)))
        << "ffmpeg in place before its archive was whole";

    site.misbehave(archive, "");
    {
        test::ProgressJob next;
        auto tools = ensure_tools(next, site.source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        EXPECT_EQ(tools.value().ytdlp_path, test::current_ytdlp_executable());
        EXPECT_EQ(tools.value().ffmpeg_path, bin() / std::string(FFMPEG_NAME));
        auto answer = platform::run_for_output({tools.value().ffmpeg_path, {"-version"}, {}},
                                               std::chrono::seconds(60), {});
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(answer.value().standard_output, "ffmpeg version 7\n");
    }
    std::error_code error;
    EXPECT_EQ(fs::file_size(bin() / std::string(FFPROBE_NAME), error), size_t{64 << 20});
    EXPECT_EQ(test::names_in(bin()), (std::set<std::string>{"yt-dlp-versions", "yt-dlp.checked",
                                                            "ffmpeg", "ffprobe", "deno"}));
    EXPECT_EQ(test::names_in(versions()), (std::set<std::string>{site.ytdlp_version(), "current"}))
        << "the setup's own hold goes with its job";
}

}  // namespace
}  // namespace zv::tools
