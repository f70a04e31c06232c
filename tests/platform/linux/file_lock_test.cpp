/*
 * Checks that a file lock excludes other owners, both within one process and between processes,
 * and that it ends with its owner. The held_elsewhere probe tells whether the lock is taken, since
 * the lock file stays on disk after release and its presence means nothing.
 */
#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/held_lock.h"
#include "support/lock_probe.h"
#include "support/poll.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

using test::held_elsewhere;

TEST(FileLock, TwoOwnersInOneProcessTakeTurns) {
    test::TempDir dir;
    const auto path = dir / "bin.lock";
    auto first = FileLock::acquire(path);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(held_elsewhere(path));

    // Atomic because the waiter thread writes it while the test thread reads it.
    std::atomic<bool> second_holds{false};
    std::thread waiter([&] {
        auto second = FileLock::acquire(path);
        ASSERT_TRUE(second.ok()) << second.error();
        second_holds = true;
    });
    // The waiter cannot get it while the first owner lives; a moved-to owner still holds it.
    FileLock moved = std::move(first).value();
    EXPECT_FALSE(second_holds.load());
    moved.release();
    EXPECT_TRUE(test::eventually([&] { return second_holds.load(); }));
    // The flag is set while the second lock is still held. Only after the join is that lock surely
    // destroyed, so the probe below must come after it.
    waiter.join();
    EXPECT_FALSE(held_elsewhere(path)) << "the second owner went with its thread's scope";
    EXPECT_TRUE(std::filesystem::exists(path)) << "the file stays";
}

// The system lets go of a lock whose holder dies, however it dies.
TEST(FileLock, ALockHeldByAKilledProcessIsFree) {
    test::TempDir dir;
    const auto path = dir / "job.lock";
    test::HeldLock other(path);
    EXPECT_TRUE(held_elsewhere(path));
    // The holder gets no chance to release anything itself, so a free lock afterwards is the
    // system's doing.
    other.kill();
    EXPECT_FALSE(held_elsewhere(path));
}

TEST(FileLock, AMissingFolderGivesTheSystemsWords) {
    test::TempDir dir;
    auto lock = FileLock::acquire(dir / "missing" / "bin.lock");
    ASSERT_FALSE(lock.ok());
    EXPECT_EQ(lock.error(), "No such file or directory");
    // A folder that is missing is an error here too, not a lock that someone else holds.
    auto attempt = FileLock::try_acquire(dir / "missing" / "bin.lock");
    ASSERT_FALSE(attempt.ok());
    EXPECT_EQ(attempt.error(), "No such file or directory");
}

}  // namespace
}  // namespace zv::platform
