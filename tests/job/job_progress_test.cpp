/*
 * Checks how setup steps and byte counts become the headline, line and bar of a job's shared
 * record. A JobProgress writes to the SharedJob it was built on: step() sets the stage and what
 * kind of measure follows, then bytes() fills in the line and the bar. The wording of a byte count
 * depends on the steps before it, so the tests call step() first and read the result back through
 * snapshot().
 */
#include "download/job_progress.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::job {
namespace {

using tools::Detail;
using tools::Figures;
using tools::Measure;
using tools::Stage;
using tools::Step;

// A record with a bar and lines from before, so that what a step keeps shows.
void fill(SharedJob& job) {
    // No step in the table sets a bar of 0.5 or this line itself, so either one found afterwards
    // was kept, not written again.
    job.with_lock([](JobState& state) {
        state.stage = "AVANT";
        state.detail = "LIGNE D'AVANT";
        state.progress = 0.5f;
        state.indeterminate = false;
    });
}

// The measure decides the bar: Bytes starts it at 0, Waiting sets it to 0 and makes it
// indeterminate, and Unpacking makes it indeterminate but leaves the 0.5 in place. The detail
// decides the line: Clear empties it and Keep leaves the old one.
TEST(JobProgress, AStepShowsItsHeadlineItsLineAndItsMeasure) {
    struct Case {
        Step step;
        std::string stage;
        std::string detail;
        float progress;
        bool indeterminate;
    };
    const Case cases[] = {
        {{Stage::InstallYtdlp, Detail::FirstInstall, Measure::Bytes},
         "INSTALLATION YT-DLP",
         "PREMIER LANCEMENT, UNE SEULE FOIS",
         0.0f,
         false},
        {{Stage::UpdateYtdlp, Detail::Update, Measure::Bytes},
         "MISE \u00C0 JOUR YT-DLP",
         "NOUVELLE VERSION",
         0.0f,
         false},
        {{Stage::RepairYtdlp, Detail::Repair, Measure::Bytes},
         "R\u00C9PARATION YT-DLP",
         "FICHIERS AB\u00CEM\u00C9S OU MIS EN QUARANTAINE \u00B7 NOUVELLE INSTALLATION",
         0.0f,
         false},
        {{Stage::InstallTools, Detail::WaitingForWindow, Measure::Waiting},
         "INSTALLATION DES OUTILS",
         "EN ATTENTE D'UNE AUTRE FEN\u00CATRE",
         0.0f,
         true},
        {{Stage::CheckYtdlp, Detail::Clear, Measure::Waiting},
         "V\u00C9RIFICATION YT-DLP",
         "",
         0.0f,
         true},
        {{Stage::ExtractFfmpeg, Detail::Keep, Measure::Unpacking},
         "EXTRACTION FFMPEG",
         "LIGNE D'AVANT",
         0.5f,
         true},
        {{Stage::ExtractDeno, Detail::Keep, Measure::Unpacking},
         "EXTRACTION DENO",
         "LIGNE D'AVANT",
         0.5f,
         true},
        {{Stage::ExtractYtdlp, Detail::Keep, Measure::Unpacking},
         "EXTRACTION YT-DLP",
         "LIGNE D'AVANT",
         0.5f,
         true},
        {{Stage::InstallFfmpeg, Detail::FirstInstall, Measure::Bytes},
         "INSTALLATION FFMPEG",
         "PREMIER LANCEMENT, UNE SEULE FOIS",
         0.0f,
         false},
        {{Stage::InstallDeno, Detail::FirstInstall, Measure::Bytes},
         "INSTALLATION DENO",
         "PREMIER LANCEMENT, UNE SEULE FOIS",
         0.0f,
         false},
    };
    for (const Case& c : cases) {
        // A new record for each case, since the Keep steps would otherwise show the line of the
        // case before.
        SharedJob job;
        fill(job);
        JobProgress progress(job);
        progress.step(c.step);
        const JobState state = job.snapshot();
        EXPECT_EQ(state.stage, c.stage);
        EXPECT_EQ(state.detail, c.detail) << c.stage;
        EXPECT_FLOAT_EQ(state.progress, c.progress) << c.stage;
        EXPECT_EQ(state.indeterminate, c.indeterminate) << c.stage;
    }
}

TEST(JobProgress, OneDownloadShowsWhatArrivedUnderItsPurposeAndFillsTheBar) {
    struct Case {
        Detail purpose;
        std::string label;
    };
    for (const Case& c : {Case{Detail::FirstInstall, "PREMIER LANCEMENT \u00B7 "},
                          Case{Detail::Update, "NOUVELLE VERSION \u00B7 "},
                          Case{Detail::Repair, "R\u00C9PARATION \u00B7 "}}) {
        SharedJob job;
        JobProgress progress(job);
        progress.step({Stage::InstallYtdlp, c.purpose, Measure::Bytes});
        // 2 of 8 MiB fills a quarter of the bar. The line counts in units of 1024 * 1024 bytes
        // with a decimal comma, hence "2,0 MO"; the total is not shown with the default figures.
        progress.bytes(2 * 1024 * 1024, 8 * 1024 * 1024);
        const JobState state = job.snapshot();
        EXPECT_TRUE(state.detail.starts_with(c.label + "2,0 MO \u00B7 ")) << state.detail;
        // The speed depends on how fast the test runs, so just its unit is compared.
        EXPECT_TRUE(state.detail.ends_with("/S")) << state.detail;
        EXPECT_FLOAT_EQ(state.progress, 0.25f);
        EXPECT_FALSE(state.indeterminate);
    }
}

TEST(JobProgress, AnUnknownSizeLeavesTheBarWhereItIs) {
    SharedJob job;
    JobProgress progress(job);
    progress.step({Stage::InstallFfmpeg, Detail::FirstInstall, Measure::Bytes});
    progress.bytes(1024 * 1024, 4 * 1024 * 1024);
    // Without a total there is no share to compute: the bar stays at the 1/4 of the call before,
    // while the line moves on to 2,0 MO.
    progress.bytes(2 * 1024 * 1024, std::nullopt);
    const JobState state = job.snapshot();
    EXPECT_FLOAT_EQ(state.progress, 0.25f);
    EXPECT_TRUE(state.detail.starts_with("PREMIER LANCEMENT \u00B7 2,0 MO \u00B7 "))
        << state.detail;
}

TEST(JobProgress, SummedDownloadsShowTheTotalAndTheirFirstLineUntilDataComes) {
    SharedJob job;
    JobProgress progress(job);
    progress.step(
        {Stage::InstallTools, Detail::FirstInstall, Measure::Bytes, Figures::DoneOfTotal});
    // With nothing received yet, the line of the step stays instead of a "0,0 MO" figure.
    progress.bytes(0, 80 * 1024 * 1024);
    EXPECT_EQ(job.snapshot().detail, "PREMIER LANCEMENT, UNE SEULE FOIS");
    EXPECT_FLOAT_EQ(job.snapshot().progress, 0.0f);

    progress.bytes(20 * 1024 * 1024, 80 * 1024 * 1024);
    JobState state = job.snapshot();
    EXPECT_TRUE(state.detail.starts_with("PREMIER LANCEMENT \u00B7 20,0 MO / 80,0 MO \u00B7 "))
        << state.detail;
    EXPECT_FLOAT_EQ(state.progress, 0.25f);

    // An unpacking step among them keeps the sum's words.
    progress.step({Stage::ExtractFfmpeg, Detail::Keep, Measure::Unpacking, Figures::DoneOfTotal});
    // The step before said Detail::Keep, yet the line still opens with "PREMIER LANCEMENT": the
    // purpose given by the first step carries over. Knowing 40 of 80 does not make the bar
    // determinate again while unpacking.
    progress.bytes(40 * 1024 * 1024, 80 * 1024 * 1024);
    state = job.snapshot();
    EXPECT_EQ(state.stage, "EXTRACTION FFMPEG");
    EXPECT_TRUE(state.indeterminate);
    EXPECT_TRUE(state.detail.starts_with("PREMIER LANCEMENT \u00B7 40,0 MO / 80,0 MO \u00B7 "))
        << state.detail;
}

TEST(JobProgress, IsCancelledOnceTheRecordAsksForIt) {
    SharedJob job;
    const JobProgress progress(job);
    EXPECT_FALSE(progress.cancelled());
    // The request is made after the JobProgress was built, so cancelled() has to read the live
    // record and not a state taken at construction.
    job.with_lock([](JobState& state) { state.cancel_requested = true; });
    EXPECT_TRUE(progress.cancelled());
}

}  // namespace
}  // namespace zv::job
