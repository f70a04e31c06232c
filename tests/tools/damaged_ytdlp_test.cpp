// An installed yt-dlp whose files are no longer those unpacked (an antivirus quarantined one, or
// something changed one) is installed again before the job runs it, and the job says so.
#include <gtest/gtest.h>

#include <functional>

#include "download/tools/file_download.h"
#include "download/tools/tool_names.h"
#include "download/tools/version_files.h"
#include "support/program_permissions.h"
#include "support/progress_job.h"
#include "tools/tool_setup_fixture.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

TEST_F(EnsureToolsSetup, ADamagedYtdlpIsInstalledAgainAndSaysSo) {
    auto first = ensure_tools(job_, source());
    ASSERT_TRUE(first.ok()) << first.error();
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;  // given the version folder
    };
    const Case cases[] = {
        {"a quarantined file",
         [](const fs::path& folder) { fs::remove(folder / "_internal/base_library.zip"); }},
        {"a changed file",
         [](const fs::path& folder) {
             test::write_file(folder / "_internal/base_library.zip", "the library, changed");
         }},
        // Caught by the daily check, which reads every file.
        {"a file changed in place with its time put back",
         [this](const fs::path& folder) {
             const fs::path file = folder / "_internal/base_library.zip";
             const fs::file_time_type time = fs::last_write_time(file);
             test::write_file(file, "THE LIBRARY");
             fs::last_write_time(file, time);
             fs::remove(bin() / "yt-dlp.checked");
         }},
        {"a changed executable",
         [](const fs::path& folder) {
             const fs::path executable = folder / YTDLP_EXECUTABLE;
             test::write_file(executable, test::read_file(executable) + "\n");
             fs::permissions(executable, test::PROGRAM_PERMISSIONS);
         }},
    };
    std::vector<ToolPaths> held;  // every job's hold on the version it ran, as if still running
    held.push_back(std::move(first).value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path damaged = held.back().ytdlp_path.parent_path();
        c.damage(damaged);
        const std::size_t before = requested().size();
        test::ProgressJob job;
        auto tools = ensure_tools(job, source());
        ASSERT_TRUE(tools.ok()) << tools.error();
        const fs::path folder = tools.value().ytdlp_path.parent_path();
        EXPECT_NE(folder, damaged);
        EXPECT_EQ(test::read_file(tools.value().ytdlp_path), site_.ytdlp_bytes());
        EXPECT_EQ(test::read_file(folder / "_internal/base_library.zip"), "the library");
        EXPECT_EQ(check_version_hashes(folder), VersionFiles::Intact);
        // The release again (its list and its archive), and nothing else.
        EXPECT_EQ(requested().size(), before + 2);
        const job::JobState state = job.snapshot();
        EXPECT_TRUE(state.detail.starts_with("R\u00C9PARATION \u00B7 ")) << state.detail;
        // Held by a job that still runs, the damaged version stays until that job ends.
        EXPECT_TRUE(fs::exists(damaged));
        held.push_back(std::move(tools).value());

        // The next job runs the repaired version as it is.
        test::ProgressJob next;
        auto again = ensure_tools(next, source());
        ASSERT_TRUE(again.ok()) << again.error();
        EXPECT_EQ(again.value().ytdlp_path, held.back().ytdlp_path);
        expect_untouched(next);
        EXPECT_EQ(requested().size(), before + 2);
    }
}

// What the repair shows from its first moment, before any byte of the release came.
TEST_F(EnsureToolsSetup, TheRepairNamesItsCauseFromItsStart) {
    auto first = ensure_tools(job_, source());
    ASSERT_TRUE(first.ok()) << first.error();
    fs::remove(first.value().ytdlp_path.parent_path() / "_internal/base_library.zip");
    const ToolSource offline{"https://127.0.0.1:" + std::to_string(test::unused_port()),
                             source().ca_file};
    test::ProgressJob job;
    auto tools = ensure_tools(job, offline);
    ASSERT_FALSE(tools.ok());
    EXPECT_EQ(tools.error(),
              "PAS DE CONNEXION INTERNET \u00B7 YT-DLP EST AB\u00CEM\u00C9 ET DOIT \u00CATRE "
              "R\u00C9INSTALL\u00C9");
    const job::JobState state = job.snapshot();
    EXPECT_EQ(state.stage, "R\u00C9PARATION YT-DLP");
    EXPECT_EQ(state.detail,
              "FICHIERS AB\u00CEM\u00C9S OU MIS EN QUARANTAINE \u00B7 NOUVELLE INSTALLATION");
}

// A version an earlier build unpacked has no list of its files: the first job that finds it asks
// it its version and, answered, lists its files as they are, without downloading anything.
TEST_F(EnsureToolsSetup, AVersionWithoutAListGetsOneWhenItStillAnswers) {
    auto first = ensure_tools(job_, source());
    ASSERT_TRUE(first.ok()) << first.error();
    const fs::path folder = first.value().ytdlp_path.parent_path();
    fs::remove(folder / VERSION_FILES_LIST);
    const std::size_t before = requested().size();
    test::ProgressJob job;
    auto tools = ensure_tools(job, source());
    ASSERT_TRUE(tools.ok()) << tools.error();
    EXPECT_EQ(tools.value().ytdlp_path, first.value().ytdlp_path);
    EXPECT_EQ(requested().size(), before);
    EXPECT_EQ(check_version_hashes(folder), VersionFiles::Intact);
}

}  // namespace
}  // namespace zv::tools
