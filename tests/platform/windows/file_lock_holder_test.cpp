#include <gtest/gtest.h>

#include <string>

#include "platform/file_lock.h"
#include "platform/path_text.h"
#include "platform/process.h"
#include "support/child_output.h"
#include "support/lock_probe.h"
#include "support/poll.h"
#include "windows_fixtures.h"

namespace zv::platform {
namespace {

using test::held_elsewhere;

// Byte-range locks belong to a handle, not to the process: two owners in one process exclude
// each other, and the lock goes with its owner.
TEST(FileLockOnWindows, TwoOwnersInOneProcessExcludeEachOther) {
    test::TestFolder folder;
    const auto path = folder / "bin.lock";
    {
        auto first = FileLock::acquire(path);
        ASSERT_TRUE(first.ok()) << first.error();
        EXPECT_TRUE(held_elsewhere(path));
    }
    auto second = FileLock::try_acquire(path);
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_TRUE(second.value().has_value()) << "free once its owner went";
}

// Another window of the program holds the lock while it lives; the system lets go of it when
// that process is ended, as a crash would end it.
TEST(FileLockOnWindows, ALockHeldByAnotherProcessIsHeldUntilThatProcessEnds) {
    test::TestFolder folder;
    const auto path = folder / "job.lock";
    auto holder = ChildProcess::start({test::stand_in(), {"lock", path_text(path)}, {}});
    ASSERT_TRUE(holder.ok()) << holder.error();
    FileDescriptor out = holder.value().take_stdout();
    ASSERT_EQ(test::read_line(out), "locked");
    EXPECT_TRUE(held_elsewhere(path));
    auto stopped = holder.value().stop();
    ASSERT_TRUE(stopped.ok()) << stopped.error();
    EXPECT_TRUE(test::eventually([&] { return !held_elsewhere(path); }));
}

TEST(FileLockOnWindows, AMissingFolderGivesTheSystemsWords) {
    test::TestFolder folder;
    auto lock = FileLock::acquire(folder / "missing" / "bin.lock");
    ASSERT_FALSE(lock.ok());
    EXPECT_FALSE(lock.error().empty());
    EXPECT_EQ(lock.error().find("Windows error"), std::string::npos) << lock.error();
    auto attempt = FileLock::try_acquire(folder / "missing" / "bin.lock");
    ASSERT_FALSE(attempt.ok());
    EXPECT_EQ(attempt.error(), lock.error());
}

}  // namespace
}  // namespace zv::platform
