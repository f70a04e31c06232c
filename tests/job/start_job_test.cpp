#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "download/job_runner.h"

namespace zv::job {
namespace {

// A launcher that keeps the bodies it is given instead of running them, so the state right
// after start_job can be looked at without a worker changing it.
// The held bodies keep the launcher's options alive, so the launcher points back without owning.
struct HeldThreads {
    HeldThreads() = default;
    HeldThreads(const HeldThreads&) = delete;
    HeldThreads& operator=(const HeldThreads&) = delete;

    std::vector<ThreadBody> bodies;
    JobOptions options() {
        JobOptions options;
        options.launch = [this](ThreadBody body) -> Status {
            bodies.push_back(std::move(body));
            return Ok{};
        };
        return options;
    }
};

// The row's shake that answers it is the interface's (see the controls' tests).
TEST(StartJob, BlankLinkStartsNothing) {
    for (const char* link : {"", "   ", " \t\r\n", "\xC2\xA0\xE3\x80\x80"}) {
        HeldThreads held;
        SharedJobHandle job = make_shared_job();
        const SharedJob* before = job.get();
        JobStatus status = Failed{"LIEN NON RECONNU"};
        EXPECT_EQ(start_job(link, "/out", OutputFormat::Mp4, job, status, held.options()),
                  StartResult::EmptyLink);
        EXPECT_EQ(job.get(), before);
        EXPECT_TRUE(std::holds_alternative<Failed>(status));
        EXPECT_TRUE(held.bodies.empty()) << "no thread for a blank link";
    }
}

TEST(StartJob, EveryJobGetsAFreshRecord) {
    HeldThreads held;
    SharedJobHandle job = make_shared_job();
    job->with_lock([](JobState& s) {
        s.stage = "AUDIO";
        s.detail = "1,0 MO";
        s.video_title = "ancien";
        s.progress = 0.7f;
        s.cancel_requested = true;
    });
    SharedJobHandle previous = job;
    JobStatus status = Cancelled{};
    ASSERT_EQ(start_job("  https://example.invalid/v  ", "/out", OutputFormat::Mp3, job, status,
                        held.options()),
              StartResult::Started);
    EXPECT_NE(job, previous);
    EXPECT_TRUE(is_running(status));
    EXPECT_EQ(held.bodies.size(), 1u) << "one worker";
    const JobState fresh = job->snapshot();
    EXPECT_TRUE(fresh.stage.empty());
    EXPECT_TRUE(fresh.detail.empty());
    EXPECT_TRUE(fresh.video_title.empty());
    EXPECT_EQ(fresh.progress, 0.0f);
    EXPECT_FALSE(fresh.cancel_requested);
    EXPECT_FALSE(fresh.outcome.has_value());
    EXPECT_EQ(previous->snapshot().video_title, "ancien") << "the old record is left alone";
}

// The window draws only when the record changes: the fresh record calls the options' hook.
TEST(StartJob, TheFreshRecordTellsTheInterfaceOfItsChanges) {
    HeldThreads held;
    JobOptions options = held.options();
    int told = 0;
    options.on_change = [&told] { ++told; };
    SharedJobHandle job = make_shared_job();
    JobStatus status = Idle{};
    ASSERT_EQ(start_job("https://example.invalid/v", "/out", OutputFormat::Mp4, job, status,
                        options),
              StartResult::Started);
    job->with_lock([](JobState& s) { s.stage = "ANALYSE DU LIEN"; });
    EXPECT_EQ(told, 1);
}

TEST(StartJob, WorkerThatCannotStartFailsTheJobInsteadOfHangingIt) {
    JobOptions refusing;
    refusing.launch = [](ThreadBody) -> Status {
        return Error{"Resource temporarily unavailable"};
    };
    SharedJobHandle job = make_shared_job();
    JobStatus status = Idle{};
    ASSERT_EQ(
        start_job("https://example.invalid/v", "/out", OutputFormat::Mp4, job, status, refusing),
        StartResult::Started);
    EXPECT_TRUE(take_outcome(*job, status));
    ASSERT_TRUE(std::holds_alternative<Failed>(status));
    EXPECT_EQ(std::get<Failed>(status).message, "Resource temporarily unavailable");
}

TEST(RequestCancel, SetsTheRequestAndStartsOneKillPerPressWhileAPidIsKnown) {
    HeldThreads held;
    SharedJob job;
    request_cancel(job, held.options());
    EXPECT_TRUE(job.snapshot().cancel_requested);
    EXPECT_TRUE(held.bodies.empty()) << "no pid yet, nothing to kill";

    job.with_lock([](JobState& s) { s.child_pid = 4194000; });
    request_cancel(job, held.options());
    request_cancel(job, held.options());
    EXPECT_EQ(held.bodies.size(), 2u);
    // A run against a group that does not exist changes nothing.
    for (ThreadBody& body : held.bodies)
        body();
    EXPECT_TRUE(job.snapshot().cancel_requested);
}

TEST(StopJobOnExit, WithoutAChildOnlyRequestsTheCancel) {
    SharedJob job;
    stop_job_on_exit(job);
    EXPECT_TRUE(job.snapshot().cancel_requested);
    EXPECT_FALSE(job.snapshot().outcome.has_value());
}

}  // namespace
}  // namespace zv::job
