// What a job makes of a yt-dlp that fails silently, writes what is not UTF-8, or is never
// started because the output folder cannot be made: faults the real tool cannot be made to show.
#include <gtest/gtest.h>

#include "download/job/place/output_folder_check.h"
#include "download/job_runner.h"
#include "download/tools/tool_names.h"
#include "support/fake_tool.h"
#include "support/job_harness.h"

namespace zv::job {
namespace {

using test::failure_of;
using test::StandIn;

using ToolOutput = test::JobTest;

TEST_F(ToolOutput, SilentFailureAndUndecodableOutput) {
    struct Case {
        const char* name;
        StandIn steps;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {"silent", StandIn().exit(1), "", "ÉCHEC DU TÉLÉCHARGEMENT"},
        // Invalid UTF-8 on both streams, and a last error line without a line feed.
        {"undecodable",
         StandIn()
             .print("__T__\"Caf\xE9 \xFFok\"\r\n")
             .print_error("ERROR: cass\xE9 \xE2\x82")
             .exit(2),
         "Caf\xEF\xBF\xBD \xEF\xBF\xBDok", "cass\xEF\xBF\xBD \xEF\xBF\xBD"},
        {"first error line",
         StandIn().print_error("ERROR: first\n").print_error("later words\n").exit(1), "", "first"},
        {"a last line of blanks", StandIn().print_error("something\n").print_error("   \n").exit(1),
         "", "something"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home_.use_stand_in(c.steps);
        test::JobRun run =
            test::run_job_to_end("https://example.invalid/v", out_.path(), OutputFormat::Mp3);
        EXPECT_EQ(failure_of(run), c.message);
        EXPECT_EQ(run.frames.back().video_title, c.title);
        EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
    }
}

// The output folder fails the job before anything runs, in the job's own words.
TEST_F(ToolOutput, AnOutputFolderThatIsAFileFailsTheJobBeforeYtdlpRuns) {
    const auto record = out_ / "ran";
    test::write_recording_fake(home_.bin() / std::string(tools::YTDLP_NAME), record);
    test::write_file(out_ / "a file", "x");
    test::JobRun run = test::run_job_to_end("x", out_ / "a file" / "inside", OutputFormat::Mp4);
    EXPECT_EQ(failure_of(run), FOLDER_IS_A_FILE);
    EXPECT_FALSE(test::recorded_arguments(record)) << "yt-dlp never ran";
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

}  // namespace
}  // namespace zv::job
