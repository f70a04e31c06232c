#include "download/job/run/child_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "platform/process.h"
#include "support/stand_in.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

using Kind = ChildSession::Event::Kind;

// A program that cannot be started comes back as this Result's failure, so a test checks ok() once
// for both steps.
Result<ChildSession> start_stand_in(const test::TempDir& dir, const test::StandIn& steps) {
    const auto program = dir / test::program_file_name("child");
    test::write_stand_in(program, steps);
    auto child = platform::ChildProcess::start(platform::Command{program, {}, {}});
    if (!child)
        return child.failure();
    return ChildSession::start(std::move(child).value(), start_detached_thread);
}

TEST(ChildSession, GivesBothStreamsLinesThenTheEndAndTheExitCode) {
    test::TempDir dir;
    auto session = start_stand_in(dir, test::StandIn().print("out\n").print_error("err\n").exit(3));
    ASSERT_TRUE(session.ok()) << session.error();
    // The two pipes are read by two threads: only each stream's own order is given.
    std::set<std::pair<bool, std::string>> lines;
    while (true) {
        // With no deadline next() waits for as long as the child takes, so Deadline would be a
        // wrong answer here.
        ChildSession::Event event = session.value().next(std::nullopt);
        ASSERT_NE(event.kind, Kind::Deadline);
        if (event.kind == Kind::Ended)
            break;
        ASSERT_TRUE(event.line);
        lines.emplace(event.line->from_stderr, event.line->text);
    }
    EXPECT_EQ(lines, (std::set<std::pair<bool, std::string>>{{false, "out"}, {true, "err"}}));
    auto code = session.value().wait();
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code.value(), 3);
}

TEST(ChildSession, ADeadlineThatPassedWhileTheChildIsSilentComesFirst) {
    test::TempDir dir;
    const auto gate = dir / "gate";
    auto session = start_stand_in(dir, test::StandIn().wait_for(gate).print("late\n"));
    ASSERT_TRUE(session.ok()) << session.error();
    // The gate file does not exist yet, so the child has printed nothing, and a deadline of now
    // has passed by the time next() looks at it.
    const ChildSession::Event early = session.value().next(ChildSession::Clock::now());
    EXPECT_EQ(early.kind, Kind::Deadline);
    EXPECT_FALSE(early.line);
    // Creating the file lets the child go on and print.
    std::ofstream(gate).put('x');
    const ChildSession::Event line = session.value().next(std::nullopt);
    ASSERT_EQ(line.kind, Kind::Line);
    EXPECT_EQ(line.line->text, "late");
    EXPECT_EQ(session.value().next(std::nullopt).kind, Kind::Ended);
    EXPECT_EQ(session.value().wait().value(), 0);
}

TEST(ChildSession, EndsOnceTheChildExitedThoughWhatItStartedHoldsThePipes) {
    test::TempDir dir;
    // The child exits at once while the sleeper lives on with the pipes open, so end of file on
    // them cannot be what ends the session.
    auto session = start_stand_in(
        dir, test::StandIn().print("before\n").start_sleeping_child(dir / "sleeper", true).exit(0));
    ASSERT_TRUE(session.ok()) << session.error();
    ChildSession::Event event = session.value().next(std::nullopt);
    ASSERT_EQ(event.kind, Kind::Line);
    EXPECT_EQ(event.line->text, "before");
    // Without the watch on the child's exit this would wait the sleeper's whole minute.
    EXPECT_EQ(session.value().next(std::nullopt).kind, Kind::Ended);
    EXPECT_EQ(session.value().wait().value(), 0);
}

TEST(ChildSession, ReadersThatCannotStartFailTheStart) {
    test::TempDir dir;
    const auto program = dir / test::program_file_name("child");
    test::write_stand_in(program, test::StandIn().sleep_seconds(30));
    auto child = platform::ChildProcess::start(platform::Command{program, {}, {}});
    ASSERT_TRUE(child.ok());
    // A launcher that starts nothing and says why; start() must hand on the same words.
    const ThreadLauncher refuse = [](ThreadBody) -> Status { return Error{"no thread"}; };
    auto session = ChildSession::start(std::move(child).value(), refuse);
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error(), "no thread");
}

}  // namespace
}  // namespace zv::job
