// Which file a finished job reports: only one yt-dlp made in the job's own folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "download/job_runner.h"
#include "support/job_harness.h"
#include "support/stand_in.h"

namespace zv::job {
namespace {

using test::failure_of;
using test::StandIn;

// Only a file yt-dlp made in the job's own folder is the result: a path it merely prints, inside
// the user's folder or anywhere else, is never reported, and several files are never reported as
// one. Whatever happens, the user's folder holds the result alone.
TEST(ResultFile, OnlyTheFileYtDlpMadeIsTheResult) {
    test::TestDataHome home;
    const test::TempDir elsewhere("zv-elsewhere");
    const std::string outside = (elsewhere / "passwd").string();
    test::write_file(outside, "someone's");
    // Each video in a folder of its own, as the job's template asks.
    const std::string made = "{out}/00001/a.mp4";
    struct Case {
        const char* name;
        StandIn steps;                      // empty: names the file of the user's folder
        std::optional<std::string> placed;  // the file of a Done job, in the user's folder
        const char* failure;                // else the message
    };
    const char* const announced = "FICHIER ANNONCÉ PAR YT-DLP INTROUVABLE";
    const Case cases[] = {
        {"made and named", StandIn().write(made, "v").print_file_line(made), "a.mp4", nullptr},
        {"made, not named", StandIn().write(made, "v"), "a.mp4", nullptr},
        {"the last line wins",
         StandIn().write(made, "v").print_file_line(outside).print_file_line(made), "a.mp4",
         nullptr},
        {"neither made nor named", StandIn().exit(0), std::nullopt, nullptr},
        {"named a file outside", StandIn().print_file_line(outside), std::nullopt, announced},
        {"named a file of the user's folder", StandIn(), std::nullopt, announced},
        {"named itself", StandIn().write(made, "v").print_file_line("{self}"), std::nullopt,
         announced},
        {"relative name", StandIn().write(made, "v").print("__F__\"a.mp4\"\n"), std::nullopt,
         announced},
        {"several files",
         StandIn().write(made, "1").write("{out}/00002/b.mp4", "2").print_file_line("{out}/00002/b.mp4"),
         std::nullopt, "CE LIEN DONNE PLUSIEURS VIDÉOS \u00B7 COLLEZ LE LIEN D'UNE SEULE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir out("zv-out");
        test::write_file(out / "zv-out-name", "the user's");
        const bool names_user_file = c.steps.encoded().empty();
        home.use_stand_in(
            names_user_file ? StandIn().print_file_line((out / "zv-out-name").string()) : c.steps);
        test::JobRun run = test::run_job_to_end("x", out.path(), OutputFormat::Mp4);
        std::vector<std::string> expected{"zv-out-name"};
        if (c.placed) {
            ASSERT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);
            EXPECT_EQ(std::get<Done>(run.status).final_path, out / *c.placed);
            expected.insert(expected.begin(), *c.placed);
        } else if (c.failure == nullptr) {
            ASSERT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);
            EXPECT_FALSE(std::get<Done>(run.status).final_path.has_value());
        } else {
            EXPECT_EQ(failure_of(run), c.failure);
        }
        EXPECT_EQ(test::entries_of(out.path()), expected);
        EXPECT_EQ(test::read_file(out / "zv-out-name"), "the user's");
        EXPECT_EQ(test::read_file(outside), "someone's");
        EXPECT_FALSE(std::filesystem::exists(home.tmp()));
    }
}

}  // namespace
}  // namespace zv::job
