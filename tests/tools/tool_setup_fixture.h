#pragma once
// Tool searches and installations in a data home and PATH of the test's own, for the tests of
// ensure_tools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "download/tools/tool_setup.h"
#include "download/tools/ytdlp_store.h"
#include "download/tools/ytdlp_update.h"
#include "platform/process.h"
#include "support/progress_job.h"
#include "support/release_site.h"
#include "support/running_program.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_data.h"

namespace zv::tools {

// Found tools are used where they lie: no step shows, nothing is written to the record.
inline void expect_untouched(const test::ProgressJob& job) {
    const job::JobState state = job.snapshot();
    EXPECT_EQ(state.stage, "");
    EXPECT_EQ(state.detail, "");
    EXPECT_EQ(state.progress, 0.0f);
    EXPECT_FALSE(state.indeterminate);
}

// A found yt-dlp that was asked about (its version, or the daily check) showed only the wait's
// headline, without a measure.
inline void expect_only_the_check_shown(const test::ProgressJob& job) {
    const job::JobState state = job.snapshot();
    EXPECT_EQ(state.stage, "V\u00C9RIFICATION YT-DLP");
    EXPECT_EQ(state.detail, "");
    EXPECT_EQ(state.progress, 0.0f);
    EXPECT_TRUE(state.indeterminate);
}

class EnsureToolsFinding : public ::testing::Test {
  protected:
    EnsureToolsFinding() {
        test::isolate_tool_search(env_, root_.path(), (root_ / "path").string());
    }
    std::filesystem::path bin() const { return root_ / "data/ZovezaVorarovero/bin"; }
    std::filesystem::path versions() const { return bin() / "yt-dlp-versions"; }

    // Any download attempt fails at once: nothing listens there.
    ToolSource nowhere() const { return {"https://127.0.0.1:1", root_ / "no-ca.pem"}; }

    test::TempDir root_;
    test::ScopedEnv env_;
    test::ProgressJob job_;
};

// Installations from a server laid out like the tools' hosting site.
class EnsureToolsSetup : public EnsureToolsFinding {
  protected:
    std::vector<std::string> requested() const { return site_.requested(); }
    ToolSource source() const { return site_.source(); }

    test::ReleaseSite site_;
};

// A setup that a test kills runs in a copy of the test program, started by start_setup_copy:
// there ZV_INSTALL_FROM names the release host, this runs the setup and returns true, and the
// test ends at once.
inline bool ran_as_setup_copy(test::ScopedEnv& env) {
    const char* from = std::getenv("ZV_INSTALL_FROM");
    if (from == nullptr)
        return false;
    env.data_home(std::getenv("ZV_INSTALL_DATA"));
    test::ProgressJob job;
    (void)ensure_tools(job, {from, std::getenv("ZV_INSTALL_CA")});
    return true;
}

// Starts the running test again in a copy of this program, where it runs one setup from `site`
// with the data home `data_home` (see ran_as_setup_copy).
inline Result<platform::ChildProcess> start_setup_copy(const test::ReleaseSite& site,
                                                       const std::filesystem::path& data_home) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return platform::ChildProcess::start(
        {test::running_program(),
         {std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
         {{"ZV_INSTALL_FROM", site.source().base_url},
          {"ZV_INSTALL_CA", site.source().ca_file.string()},
          {"ZV_INSTALL_DATA", data_home.string()}}});
}

// True once some file in `folder`, whatever its name, holds exactly `bytes`.
inline bool holds_file_of(const std::filesystem::path& folder, const std::string& bytes) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (std::filesystem::file_size(it->path(), error) == bytes.size() &&
            test::read_file(it->path()) == bytes) {
            return true;
        }
    }
    return false;
}

inline std::vector<std::string> every_request() {
    std::vector<std::string> all = test::ytdlp_requests();
    for (const auto& more : {test::ffmpeg_requests(), test::deno_requests()})
        all.insert(all.end(), more.begin(), more.end());
    return all;
}

}  // namespace zv::tools
