#include "support/held_lock.h"

#include <gtest/gtest.h>

#include "support/child_output.h"

namespace zv::test {

HeldLock::HeldLock(const std::filesystem::path& file) {
    auto started = platform::ChildProcess::start(
        // With --close only flock itself holds the lock, so it is free once flock is reaped.
        {"/usr/bin/flock",
         {"--close", file.string(), "/bin/sh", "-c", "echo locked; exec /bin/sleep 120"},
         {}});
    if (!started) {
        ADD_FAILURE() << "flock: " << started.error();
        return;
    }
    holder_.emplace(std::move(started).value());
    const platform::FileDescriptor out = holder_->take_stdout();
    EXPECT_EQ(read_line(out), "locked") << "flock never took " << file;
}

HeldLock::~HeldLock() {
    kill();
}

void HeldLock::kill() {
    if (holder_) {
        (void)holder_->stop(std::chrono::milliseconds(0));
        holder_.reset();
    }
}

}  // namespace zv::test
