/*
 * Checks how the outcome stored in a job's shared state becomes the status of that job. Each test
 * puts an outcome in under the lock, hands take_outcome a Running status, and then looks at the
 * new status or at what the shared state still holds. Taking works once per run: the outcome
 * leaves the shared state, and a status that is no longer Running is left as it is.
 */
#include "download/job/job_status.h"

#include <gtest/gtest.h>

namespace zv::job {
namespace {

TEST(TakeOutcome, TurnsEachOutcomeIntoItsStatusOnce) {
    SharedJob job;
    JobStatus status = Running{};

    EXPECT_FALSE(take_outcome(job, status));
    EXPECT_TRUE(is_running(status)) << "no outcome yet";

    job.with_lock([](JobState& s) { s.outcome = Failure{"LIEN NON RECONNU"}; });
    EXPECT_TRUE(take_outcome(job, status));
    ASSERT_TRUE(std::holds_alternative<Failed>(status));
    EXPECT_EQ(std::get<Failed>(status).message, "LIEN NON RECONNU");
    EXPECT_FALSE(job.snapshot().outcome.has_value()) << "the outcome is moved out";

    // Only a Running status takes an outcome.
    job.with_lock([](JobState& s) { s.outcome = Success{}; });
    EXPECT_FALSE(take_outcome(job, status));
    EXPECT_TRUE(std::holds_alternative<Failed>(status));
    // A refused take consumes nothing: the Success is still stored for whoever looks next.
    EXPECT_TRUE(job.snapshot().outcome.has_value());
}

// A cancel is its own outcome; no message, whatever its words, stands for one.
TEST(TakeOutcome, EachOutcomeBecomesItsOwnStatus) {
    struct Case {
        JobOutcome outcome;
        size_t expected_index;
    };
    const Case cases[] = {
        {Cancelled{}, 4},
        {Failure{"__CANCEL__"}, 3},
        {Failure{"x __CANCEL__"}, 3},
        {Failure{"ANNUL\u00C9"}, 3},
        {Success{}, 2},
        {Success{"/out/a.mp3"}, 2},
    };
    for (const Case& c : cases) {
        SharedJob job;
        job.with_lock([&](JobState& s) { s.outcome = c.outcome; });
        JobStatus status = Running{};
        EXPECT_TRUE(take_outcome(job, status));
        // The index is the alternative's position in JobStatus, so the table's numbers follow the
        // order in which that variant lists its types.
        EXPECT_EQ(status.index(), c.expected_index);
    }
}

TEST(TakeOutcome, SuccessKeepsThePath) {
    SharedJob job;
    job.with_lock([](JobState& s) { s.outcome = Success{"/out/titre.mp4"}; });
    JobStatus status = Running{};
    EXPECT_TRUE(take_outcome(job, status));
    ASSERT_TRUE(std::holds_alternative<Done>(status));
    EXPECT_EQ(std::get<Done>(status).final_path, std::filesystem::path("/out/titre.mp4"));
}

}  // namespace
}  // namespace zv::job
