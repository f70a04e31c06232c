// yt-dlp's unpacked Windows build (yt-dlp.exe beside its _internal folder, from yt-dlp_win.zip)
// installed by a job from a local release host and run from its version folder; a cancel of that
// job leaves nothing in the system's temporary folder, where the single-file build unpacks itself
// on every start and leaves its files behind when it is ended. The stand-in yt-dlp.exe is the
// one the release host's ZIP holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "download/job_runner.h"
#include "download/shared/data_folders.h"
#include "download/tools/tool_names.h"
#include "download/tools/version_files.h"
#include "download/tools/ytdlp_store.h"
#include "platform/path_text.h"
#include "support/folder_names.h"
#include "support/https_server.h"
#include "support/poll.h"
#include "support/release_site.h"
#include "support/scoped_env.h"
#include "support/stand_in.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

// The executable that the running process `pid` was started from; empty when it cannot tell.
fs::path image_of(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return {};
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    const BOOL known = QueryFullProcessImageNameW(process, 0, path.data(), &size);
    CloseHandle(process);
    path.resize(known ? size : 0);
    return fs::path(path);
}

TEST(UnpackedYtdlpJob, ACancelLeavesNothingInTheTemporaryFolder) {
    test::TempDir root{"zv-unpacked"};
    const fs::path temp = root / "temp";
    const fs::path out = root / platform::path_from_text("Vidéos");
    const fs::path record = root / "grandchild.pid";
    fs::create_directories(temp);
    fs::create_directories(out);
    // Made first: the test's own servers keep their files in the temporary folder they find.
    test::ReleaseSite site;
    test::ScopedEnv env;
    env.data_home(root / "local").set("PATH", "").unset("ZV_FORCE_SETUP");
    test::clear_proxy_variables(env);
    // The folder the system names as temporary, for this program and the children it starts.
    env.set("TEMP", platform::path_text(temp)).set("TMP", platform::path_text(temp));
    // A slow download: a part file, a grandchild, and no end.
    site.publish_ytdlp(test::StandIn()
                           .write("{tmp}/clip.mp4.part", "the start of the video")
                           .start_sleeping_child(record)
                           .sleep_seconds(60));
    JobOptions options;
    options.tool_source = site.source();

    SharedJobHandle job = make_shared_job();
    std::thread worker([&] {
        run_job({{"https://localhost:1/slow/clip.mp4"}, out, OutputFormat::Mp4, job}, options);
    });
    // The stand-in writes its part file before it records its grandchild.
    std::optional<std::uint32_t> child;
    const bool downloading = test::eventually(
        [&] {
            child = job->snapshot().child_pid;
            return child.has_value() && fs::exists(record);
        },
        std::chrono::seconds(60));
    const fs::path ran = child ? image_of(*child) : fs::path();
    request_cancel(*job, options);
    worker.join();
    ASSERT_TRUE(downloading) << "the job never ran the installed yt-dlp";

    const auto current = tools::current_ytdlp();
    ASSERT_TRUE(current.has_value());
    const fs::path version = tools::ytdlp_versions_dir() / current->folder;
    std::error_code error;
    EXPECT_TRUE(fs::equivalent(ran, version / std::string(tools::YTDLP_EXECUTABLE), error))
        << platform::path_text(ran);
    EXPECT_EQ(test::names_in(version),
              (std::set<std::string>{std::string(tools::YTDLP_EXECUTABLE), "_internal",
                                     std::string(tools::VERSION_FILES_LIST)}));
    const JobOutcome outcome = *job->snapshot().outcome;
    EXPECT_TRUE(std::holds_alternative<Cancelled>(outcome));
    const DWORD pid = static_cast<DWORD>(std::stoul(test::read_file(record)));
    if (HANDLE grandchild = OpenProcess(SYNCHRONIZE, FALSE, pid); grandchild != nullptr) {
        EXPECT_EQ(WaitForSingleObject(grandchild, 30000), WAIT_OBJECT_0)
            << "the grandchild runs on";
        CloseHandle(grandchild);
    }
    EXPECT_EQ(test::names_in(temp), std::set<std::string>()) << "left in the temporary folder";
    EXPECT_FALSE(fs::exists(folders::tmp_dir())) << "the job's scratch folder is left";
    EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
}  // namespace zv::job
