#include "download/shared/shared_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv::job {
namespace {

// The interface draws only when the record changed: every change counts, reading does not, and
// the interface is told once of the changes made before it looks again, after the lock is free.
TEST(SharedJob, TellsOfItsChangesOnceUntilTheInterfaceLooks) {
    std::vector<std::string> seen;  // what the record held when each call came
    SharedJob* record = nullptr;
    SharedJob job([&] {
        seen.push_back(record->read([](const JobState& s) { return s.stage; }));
    });
    record = &job;
    job.with_lock([](JobState& s) { s.stage = "ANALYSE DU LIEN"; });
    job.with_lock([](JobState& s) { s.progress = 0.5f; });
    EXPECT_EQ(seen, std::vector<std::string>{"ANALYSE DU LIEN"});

    EXPECT_EQ(job.take_change_count(), 2u);
    (void)job.snapshot();
    EXPECT_FALSE(cancel_was_requested(job));
    (void)job.take_published_outcome();
    EXPECT_EQ(seen.size(), 1u) << "reading is no change";
    job.with_lock([](JobState& s) { s.stage = "VIDÉO"; });
    EXPECT_EQ(seen, (std::vector<std::string>{"ANALYSE DU LIEN", "VIDÉO"}));
    EXPECT_EQ(job.take_change_count(), 3u);
}

}  // namespace
}  // namespace zv::job
