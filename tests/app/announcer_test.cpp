#include "app/announcer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/job_panel.h"

namespace zv::app {
namespace {

using Phase = JobView::Phase;

JobView running(std::string stage, std::optional<float> fraction = std::nullopt) {
    JobView view;
    view.phase = Phase::Running;
    view.stage = std::move(stage);
    view.fraction = fraction;
    return view;
}

JobView ended(Phase phase, std::string outcome, double copied_at = -1.0) {
    JobView view;
    view.phase = phase;
    view.outcome = std::move(outcome);
    view.copied_at = copied_at;
    return view;
}

// One view of the panel at a moment of the test's clock, and what is said then.
struct Step {
    double at;
    JobView view;
    std::vector<std::string> said;
};

void follow(const std::vector<Step>& steps) {
    Announcer announcer;
    for (const Step& step : steps)
        EXPECT_EQ(announcer.follow(step.view, step.at), step.said) << "at " << step.at;
}

// A whole job: its start by its first step, each step once, progress by tenths but never twice in
// five seconds, the tenth it starts a step from unsaid, nothing at 100 %, then the outcome.
TEST(Announcer, SaysEachStepTheProgressCalmlyAndTheOutcome) {
    follow({
        {0.0, {}, {}},
        {1.0, running(""), {}},  // the worker has not named its step yet
        {1.1, running("ANALYSE DU LIEN"), {"ANALYSE DU LIEN"}},
        {2.0, running("ANALYSE DU LIEN"), {}},
        {3.0, running("VID\u00C9O", 0.05f), {"VID\u00C9O"}},
        {4.0, running("VID\u00C9O", 0.25f), {}},  // a fifth of the way, but too soon
        {6.2, running("VID\u00C9O", 0.25f), {"20 %"}},
        {7.0, running("VID\u00C9O", 0.45f), {}},
        {11.1, running("VID\u00C9O", 0.3f), {}},  // a new tenth, 4.9 s after the last: too soon
        {11.3, running("VID\u00C9O", 0.45f), {"40 %"}},
        {17.0, running("VID\u00C9O", 1.0f), {}},  // the end of a step is the next step's news
        {17.5, running("FINALISATION"), {"FINALISATION"}},
        {18.0,
         ended(Phase::Done, "TERMIN\u00C9  Ma vid\u00E9o.mp4"),
         {"TERMIN\u00C9  Ma vid\u00E9o.mp4"}},
        {19.0, ended(Phase::Done, "TERMIN\u00C9  Ma vid\u00E9o.mp4"), {}},
    });
}

// A step whose progress starts high does not announce where it starts; a new job starts over.
TEST(Announcer, CountsEachStepAndEachJobFromItsStart) {
    follow({
        {0.0, running("AUDIO", 0.85f), {"AUDIO"}},
        {6.0, running("AUDIO", 0.88f), {}},
        {6.5, running("AUDIO", 0.93f), {"90 %"}},
        {7.0, ended(Phase::Cancelled, ""), {"ANNUL\u00C9"}},
        {8.0, {}, {}},
        {9.0, running("ANALYSE DU LIEN"), {"ANALYSE DU LIEN"}},
        {9.5, running("VID\u00C9O", 0.15f), {"VID\u00C9O"}},
        {14.6, running("VID\u00C9O", 0.35f), {"30 %"}},
    });
}

// An error is said with its message; each copy of it says "COPIÉ", and only a new copy does.
TEST(Announcer, SaysAnErrorAndEachCopyOfIt) {
    const std::string error = "ERREUR  VID\u00C9O INTROUVABLE";
    follow({
        {0.0, running("ANALYSE DU LIEN"), {"ANALYSE DU LIEN"}},
        {1.0, ended(Phase::Failed, error, -10.0), {error}},
        {2.0, ended(Phase::Failed, error, 2.0), {"COPI\u00C9"}},
        {2.5, ended(Phase::Failed, error, 2.0), {}},
        {3.0, ended(Phase::Failed, error, 3.0), {"COPI\u00C9"}},
    });
    // A finished list's failures are copied the same way.
    const std::string tally = "TERMIN\u00C9  2 / 3 T\u00C9L\u00C9CHARG\u00C9S \u00B7 1 \u00C9CHEC";
    follow({
        {0.0, running("ANALYSE DU LIEN"), {"ANALYSE DU LIEN"}},
        {1.0, ended(Phase::Done, tally, -10.0), {tally}},
        {2.0, ended(Phase::Done, tally, 2.0), {"COPI\u00C9"}},
    });
}

// The folder of a finished job that nothing could open is said once, when the notice appears,
// and again after a new try fails.
TEST(Announcer, SaysWhenNothingOpensTheFolder) {
    const std::string done = "TERMIN\u00C9  clip.mp3";
    const auto unshown = [&](bool yes) {
        JobView view = ended(Phase::Done, done);
        view.folder_unshown = yes;
        return view;
    };
    const std::string notice(ui::NO_FILE_MANAGER_TEXT);
    follow({
        {0.0, running("ANALYSE DU LIEN"), {"ANALYSE DU LIEN"}},
        {1.0, unshown(false), {done}},
        {2.0, unshown(true), {notice}},
        {2.5, unshown(true), {}},
        {3.0, unshown(false), {}},
        {3.5, unshown(true), {notice}},
    });
}

}  // namespace
}  // namespace zv::app
