#include "platform/exit_watch.h"

#include <gtest/gtest.h>

#include <string>

#include "support/child_output.h"
#include "support/process_table.h"

namespace zv::platform {
namespace {

// The child exits while its grandchild still holds both pipes: a reader of the pipes cannot see
// that end.
TEST(ExitWatch, SeesTheExitWhileAGrandchildHoldsThePipesAndLeavesTheReapToTheOwner) {
    auto started =
        ChildProcess::start(Command{"/bin/sh", {"-c", "sleep 60 & echo $!; exit 3"}, {}});
    ASSERT_TRUE(started) << started.error();
    ChildProcess child = std::move(started).value();
    const std::uint32_t tree = child.pid();
    auto watch = ExitWatch::of(child);
    ASSERT_TRUE(watch) << watch.error();
    const int grandchild = std::stoi(test::read_line(child.take_stdout()));

    EXPECT_TRUE(watch.value().wait());
    EXPECT_TRUE(test::is_running(grandchild));
    auto code = child.wait();
    ASSERT_TRUE(code) << code.error();
    EXPECT_EQ(code.value(), 3) << "the watch reaped the child";
    EXPECT_TRUE(watch.value().wait()) << "a reaped child still reads as exited";
    // The grandchild keeps the group, and with it the id, from being handed out again.
    end_process_tree(tree, std::chrono::milliseconds(0));
}

}  // namespace
}  // namespace zv::platform
