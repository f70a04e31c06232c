#pragma once
// Tool searches and installations in a data home and PATH of the test's own, for the tests of
// ensure_tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "download/tools/tool_paths.h"
#include "download/tools/ytdlp_store.h"
#include "download/tools/ytdlp_update.h"
#include "support/release_site.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::tools {

// Found tools are used where they lie: no step shows, nothing is written to the record.
inline void expect_untouched(const job::SharedJob& job) {
    const job::JobState state = job.snapshot();
    EXPECT_EQ(state.stage, "");
    EXPECT_EQ(state.detail, "");
    EXPECT_EQ(state.progress, 0.0f);
    EXPECT_FALSE(state.indeterminate);
}

// A found yt-dlp that was asked about (its version, or the daily check) showed only the wait's
// headline, without a measure.
inline void expect_only_the_check_shown(const job::SharedJob& job) {
    const job::JobState state = job.snapshot();
    EXPECT_EQ(state.stage, CHECK_STAGE);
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
    job::SharedJob job_;
};

// Installations from a server laid out like the tools' hosting site.
class EnsureToolsSetup : public EnsureToolsFinding {
  protected:
    std::vector<std::string> requested() const { return site_.requested(); }
    ToolSource source() const { return site_.source(); }

    test::ReleaseSite site_;
};

inline std::vector<std::string> every_request() {
    std::vector<std::string> all = test::ytdlp_requests();
    for (const auto& more : {test::ffmpeg_requests(), test::deno_requests()})
        all.insert(all.end(), more.begin(), more.end());
    return all;
}

}  // namespace zv::tools
