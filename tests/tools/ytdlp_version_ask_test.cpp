#include "download/tools/ytdlp_version.h"

#include <gtest/gtest.h>

#include "download/tools/tool_names.h"
#include "platform/process.h"
#include "support/fake_tool.h"
#include "support/poll.h"
#include "support/process_end.h"
#include "support/temp_dir.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

class AskYtdlp : public ::testing::Test {
  protected:
    fs::path fake() const { return dir_ / std::string(YTDLP_NAME); }
    test::TempDir dir_;
};

TEST_F(AskYtdlp, ReadsTheAnswerOfACopyThatCanTell) {
    test::write_ytdlp_answering(fake(), "2024.11.18");
    const VersionAnswer answer = ask_ytdlp_release(fake(), 10s, {});
    EXPECT_FALSE(answer.stopped);
    EXPECT_EQ(answer.released, 2024y / November / 18d);
}

TEST_F(AskYtdlp, CountsFailuresAsUnableToTell) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"exit code", test::stand_in_bytes(test::StandIn().print("2024.11.18\n").exit(2))},
        {"silent", test::stand_in_bytes({})},
        {"no program",
         "\x7f"
         "ELF nothing a loader takes\n"},
    };
    for (const Case& c : cases) {
        test::write_executable(fake(), c.bytes);
        const VersionAnswer answer = ask_ytdlp_release(fake(), 10s, {});
        EXPECT_FALSE(answer.stopped) << c.name;
        EXPECT_EQ(answer.released, std::nullopt) << c.name;
    }
    EXPECT_EQ(ask_ytdlp_release(dir_ / "missing", 10s, {}).released, std::nullopt);
}

// A copy that hangs is given its time limit, then ended with everything it started.
TEST_F(AskYtdlp, GivesUpOnACopyThatHangs) {
    const fs::path pid = dir_ / "pid";
    test::write_ytdlp_answering(fake(), "2024.11.18",
                                test::StandIn().record_process_id(pid).sleep_seconds(30));
    // On a busy machine the limit can pass before the copy has even started, and it would be
    // ended before it says who it is. The stop question, asked before the limit is looked at,
    // holds the limit back until the copy has said it, and never asks to stop.
    const auto until_it_said_who_it_is = [&] {
        test::eventually([&] { return fs::exists(pid); });
        return false;
    };
    const VersionAnswer answer = ask_ytdlp_release(fake(), 300ms, until_it_said_who_it_is);
    EXPECT_FALSE(answer.stopped);
    EXPECT_TRUE(answer.timed_out);
    EXPECT_EQ(answer.released, std::nullopt);
    ASSERT_TRUE(fs::exists(pid)) << "the copy never ran";
    const auto group = static_cast<std::uint32_t>(std::stoul(test::read_file(pid)));
    // The copy itself, seen by its pid: Windows forgets the tree of a child it has reaped.
    EXPECT_TRUE(test::process_ends_within(group, 30s));
    EXPECT_TRUE(test::eventually([&] { return !platform::process_tree_exists(group); }));
}

TEST_F(AskYtdlp, StopsWaitingWhenTheJobIsCancelled) {
    test::write_ytdlp_answering(fake(), "2024.11.18", test::StandIn().sleep_seconds(30));
    const VersionAnswer answer =
        ask_ytdlp_release(fake(), 120s, [&] { return test::times_asked(fake()) > 0; });
    EXPECT_TRUE(answer.stopped);
}

TEST_F(AskYtdlp, JudgesEachPathOnceAndDecidesByTodaysDate) {
    struct Case {
        const char* name;
        std::string answer;
        PathCopy verdict;
    };
    const Case cases[] = {
        {"recent", test::ytdlp_version_days_ago(5), PathCopy::Use},
        {"sixty", test::ytdlp_version_days_ago(60), PathCopy::Use},
        {"old", test::ytdlp_version_days_ago(61), PathCopy::PassOver},
        {"debian", "2023.03.04", PathCopy::PassOver},
        {"silent", "", PathCopy::PassOver},
    };
    for (const Case& c : cases) {
        const fs::path copy = dir_ / c.name / std::string(YTDLP_NAME);
        test::write_ytdlp_answering(copy, c.answer);
        EXPECT_EQ(judge_path_ytdlp(copy, {}), c.verdict) << c.name;
        EXPECT_EQ(judge_path_ytdlp(copy, {}), c.verdict) << c.name;
        EXPECT_EQ(test::times_asked(copy), 1) << c.name;
    }
}

TEST_F(AskYtdlp, KeepsNoAnswerFromACancelledWait) {
    test::write_ytdlp_answering(fake(), test::ytdlp_version_days_ago(1),
                                test::StandIn().sleep_seconds(30));
    EXPECT_EQ(judge_path_ytdlp(fake(), [&] { return test::times_asked(fake()) > 0; }),
              PathCopy::Cancelled);
    test::write_ytdlp_answering(fake(), test::ytdlp_version_days_ago(1));
    EXPECT_EQ(judge_path_ytdlp(fake(), {}), PathCopy::Use);
    EXPECT_EQ(test::times_asked(fake()), 2);
}

}  // namespace
}  // namespace zv::tools
