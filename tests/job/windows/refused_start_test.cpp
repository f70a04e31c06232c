// A yt-dlp.exe the antivirus or App Control refuses at a job's start: the job says so and names
// the file, instead of "Impossible de lancer yt-dlp" with the system's words.
#include <gtest/gtest.h>

#include "download/job_runner.h"
#include "download/tools/tool_names.h"
#include "platform/start_refusal.h"
#include "support/job_harness.h"
#include "support/stand_in.h"

namespace zv::job {
namespace {

TEST(RefusedStart, TheAntivirusOrAppControlIsNamed) {
    struct Case {
        int code;
        std::string message;
    };
    const Case cases[] = {
        {225, "BLOQU\u00C9 PAR L'ANTIVIRUS \u00B7 YT-DLP.EXE"},
        {4551, "BLOQU\u00C9 PAR LE CONTR\u00D4LE DES APPLICATIONS DE WINDOWS \u00B7 YT-DLP.EXE"},
    };
    test::TestDataHome home;
    home.use_stand_in(test::StandIn().exit(0));
    const test::TempDir out{"zv-out"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        platform::refuse_process_starts_for_tests(tools::YTDLP_NAME, c.code, 1);
        EXPECT_EQ(test::failure_of(
                      test::run_job_to_end("https://youtu.be/x", out.path(), OutputFormat::Mp4)),
                  c.message);
    }
    platform::refuse_process_starts_for_tests({}, 0, 0);
}

}  // namespace
}  // namespace zv::job
