// A step on a fresh file is tried again while another program holds it, and only then: a
// failure of any other kind, or one that outlasts the patience, is the step's answer. The
// patience is shortened where a test needs it to run out; nothing here waits it out.
#include "download/shared/held_file_retry.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/held_code.h"

namespace zv::job {
namespace {

class HeldFileRetry : public ::testing::Test {
  protected:
    HeldFileRetry() {
        watch_held_file_retries([this](std::error_code code) { retried_.push_back(code); });
    }
    ~HeldFileRetry() override {
        watch_held_file_retries({});
        set_held_file_patience(std::chrono::seconds(10));
    }
    std::vector<std::error_code> retried_;
};

TEST_F(HeldFileRetry, TriesAgainOnlyWhileTheFileIsHeld) {
    EXPECT_EQ(held_file_patience(), std::chrono::seconds(10)) << "about ten seconds in all";
    struct Case {
        const char* name;
        std::vector<std::error_code> answers;  // one per try; success after the last
        std::size_t tries;
        bool succeeds;
    };
    const std::error_code held = test::held_file_code();
    const std::error_code missing = std::make_error_code(std::errc::no_such_file_or_directory);
    const Case cases[] = {
        {"free at once", {}, 1, true},
        {"held twice, then free", {held, held}, 3, true},
        {"another failure is the answer at once", {missing}, 1, false},
        {"held, then another failure", {held, missing}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        retried_.clear();
        std::size_t tries = 0;
        const std::error_code answer = retry_while_held([&] {
            const std::size_t index = tries++;
            return index < c.answers.size() ? c.answers[index] : std::error_code();
        });
        EXPECT_EQ(tries, c.tries);
        EXPECT_EQ(!answer, c.succeeds) << answer.message();
        EXPECT_EQ(retried_.size(), c.tries - 1) << "the watcher hears of each try again";
    }
}

TEST_F(HeldFileRetry, GivesUpWhenThePatienceHasPassedOrOnACancel) {
    const std::error_code held = test::held_file_code();
    set_held_file_patience(std::chrono::milliseconds(0));
    std::size_t tries = 0;
    EXPECT_EQ(retry_while_held([&] { return ++tries, held; }), held);
    EXPECT_EQ(tries, 1u);

    set_held_file_patience(std::chrono::seconds(10));
    tries = 0;
    EXPECT_EQ(retry_while_held([&] { return ++tries, held; }, [] { return true; }), held);
    EXPECT_EQ(tries, 1u) << "a cancel ends the tries";
    EXPECT_TRUE(retried_.empty());
}

}  // namespace
}  // namespace zv::job
