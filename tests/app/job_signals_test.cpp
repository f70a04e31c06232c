// The window's title and taskbar button follow the job: the percentage the bar shows while it
// runs, the moving bar while its size is unknown, the failure colour after a failure, nothing
// otherwise.
#include "app/job_signals.h"

#include <gtest/gtest.h>

#include "support/app_driver.h"

namespace zv::app {
namespace {

using platform::ButtonState;

TEST(JobSignals, FollowTheJobsState) {
    struct Case {
        job::JobStatus status;
        float shown;
        bool indeterminate;
        std::string title;
        platform::ButtonProgress button;
    };
    const std::string plain = "ZovezaVorarovero";
    const Case cases[] = {
        {job::Idle{}, 0.0f, false, plain, {}},
        {job::Running{}, 0.0f, false, "0 % \u00B7 " + plain, {ButtonState::Normal, 0}},
        {job::Running{}, 0.4213f, false, "42 % \u00B7 " + plain, {ButtonState::Normal, 421}},
        {job::Running{}, 0.996f, false, "100 % \u00B7 " + plain, {ButtonState::Normal, 996}},
        {job::Running{}, 1.3f, false, "100 % \u00B7 " + plain, {ButtonState::Normal, 1000}},
        {job::Running{}, 0.5f, true, plain, {ButtonState::Indeterminate, 0}},
        {job::Failed{"INTROUVABLE"}, 0.3f, false, plain, {ButtonState::Error, 0}},
        {job::Done{std::nullopt}, 1.0f, false, plain, {}},
        {job::Cancelled{}, 0.5f, false, plain, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + " " + std::to_string(c.shown));
        const JobSignals signals = job_signals(c.status, c.shown, c.indeterminate);
        EXPECT_EQ(signals.title, c.title);
        EXPECT_EQ(signals.button, c.button);
    }
}

// The application's own frames give the same: the running job's bar as the panel shows it, and
// the one frame in which the job ended.
TEST(JobSignals, TheFramesOfAJobGiveThemAndMarkItsEnd) {
    test::AppDriver driver;
    driver.open_the_row();
    EXPECT_EQ(driver.app.signals.title, "ZovezaVorarovero");
    driver.app.status = job::Running{};
    driver.app.job->with_lock([](job::JobState& s) { s.progress = 0.5f; });
    for (int i = 0; i < 200 && driver.app.shown_progress < 0.5f; ++i)
        driver.frame();
    EXPECT_EQ(driver.app.signals.title, "50 % \u00B7 ZovezaVorarovero");
    EXPECT_FALSE(driver.app.job_ended);
    driver.app.job->with_lock([](job::JobState& s) { s.outcome = job::Failure{"INTROUVABLE"}; });
    driver.frame();
    EXPECT_TRUE(driver.app.job_ended);
    EXPECT_EQ(driver.app.signals.button.state, ButtonState::Error);
    driver.frame();
    EXPECT_FALSE(driver.app.job_ended);
}

}  // namespace
}  // namespace zv::app
