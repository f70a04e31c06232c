#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/process.h"
#include "support/child_output.h"
#include "support/poll.h"
#include "windows_fixtures.h"

namespace zv::platform {
namespace {

using namespace std::chrono_literals;

// Aborts when the start fails, since there is no child to return and gtest's ASSERT macros work
// only in functions returning void.
ChildProcess start_stand_in(const std::string& mode) {
    auto child = ChildProcess::start({test::stand_in(), {mode}, {}});
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
    if (!child.ok())
        std::abort();
    return std::move(child).value();
}

// The process the stand-in reported on its first line, opened to be waited for.
HANDLE reported_process(const FileDescriptor& out) {
    const std::string line = test::read_line(out);
    // An empty line is read as id 0, which OpenProcess refuses, so the expectation below reports
    // the failure instead of std::stoul throwing.
    const DWORD pid = static_cast<DWORD>(std::stoul(line.empty() ? "0" : line));
    // The handle stays bound to this process even if it ends and its id is given to another. The
    // caller has to close it.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    EXPECT_NE(process, nullptr) << "no process " << line;
    return process;
}

// Uses the handle up: it is closed whether or not the process ended in time, so it can be passed
// here only once.
bool ends_within(HANDLE process, std::chrono::milliseconds limit) {
    const bool ended =
        WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

TEST(ProcessTree, EndingTheTreeFromAnotherThreadEndsTheGrandchildToo) {
    ChildProcess child = start_stand_in("tree");
    FileDescriptor out = child.take_stdout();
    HANDLE grandchild = reported_process(out);
    ASSERT_NE(grandchild, nullptr);
    // Copied out so that the other thread works from the number alone and never touches `child`.
    const std::uint32_t pid = child.pid();
    EXPECT_TRUE(process_tree_exists(pid));

    std::thread canceller([pid] { end_process_tree(pid); });
    EXPECT_TRUE(ends_within(grandchild, 1s));
    canceller.join();
    // The grandchild held no copy of the pipe, so the output ends with the child.
    EXPECT_EQ(test::read_all(out), "");
    auto code = child.wait();
    ASSERT_TRUE(code.ok()) << code.error();
    EXPECT_NE(code.value(), 0);
    EXPECT_FALSE(process_tree_exists(pid));
}

TEST(ProcessTree, StopAndTheOwnersEndTakeTheWholeTree) {
    {
        ChildProcess child = start_stand_in("tree");
        FileDescriptor out = child.take_stdout();
        HANDLE grandchild = reported_process(out);
        auto code = child.stop();
        ASSERT_TRUE(code.ok()) << code.error();
        EXPECT_NE(code.value(), 0);
        EXPECT_TRUE(ends_within(grandchild, 1s));
    }
    // Declared outside the block so that the process can still be waited for once `child` is
    // destroyed, which is what must end the tree here.
    HANDLE grandchild = nullptr;
    {
        ChildProcess child = start_stand_in("tree");
        grandchild = reported_process(child.take_stdout());
    }
    EXPECT_TRUE(ends_within(grandchild, 1s));
}

TEST(ProcessTree, AnUnknownTreeIsNoError) {
    ChildProcess child = start_stand_in("sleep");
    const std::uint32_t pid = child.pid();
    ASSERT_TRUE(child.stop().ok());
    EXPECT_FALSE(process_tree_exists(pid));
    // Nothing to compare: the call only has to return normally for a tree that is already gone.
    end_process_tree(pid);
    EXPECT_FALSE(child.wait().ok()) << "already reaped";
}

// The stand-in's "owner" starts its child as the program does; when the stand-in dies without
// a chance to clean up, the system closes its job and so ends the child.
TEST(ProcessTree, AKilledOwnerLeavesNoChild) {
    ChildProcess owner = start_stand_in("owner");
    HANDLE child = reported_process(owner.take_stdout());
    ASSERT_NE(child, nullptr);
    // A zero limit only polls. The child has to be running at this point, or its end further down
    // would prove nothing about the kill.
    EXPECT_EQ(WaitForSingleObject(child, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "runs";

    HANDLE killable = OpenProcess(PROCESS_TERMINATE, FALSE, owner.pid());
    ASSERT_NE(killable, nullptr);
    ASSERT_TRUE(TerminateProcess(killable, 9));
    CloseHandle(killable);
    EXPECT_TRUE(ends_within(child, 10s));
    auto code = owner.wait();
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code.value(), 9);
}

TEST(ProcessTree, WaitForGivesNothingWhileTheChildRuns) {
    ChildProcess child = start_stand_in("sleep");
    auto early = child.wait_for(50ms);
    ASSERT_TRUE(early.ok()) << early.error();
    // Two layers: the result says that waiting worked, the empty optional inside it that the child
    // has not ended.
    EXPECT_FALSE(early.value().has_value());
    end_process_tree(child.pid(), 0ms);
    std::optional<int> code;
    EXPECT_TRUE(test::eventually([&] {
        auto waited = child.wait_for(100ms);
        // A failed wait counts as code -1, which stops the polling at once.
        code = waited.ok() ? waited.value() : std::optional<int>(-1);
        return code.has_value();
    }));
    EXPECT_NE(code, std::optional<int>(0));
}

}  // namespace
}  // namespace zv::platform
