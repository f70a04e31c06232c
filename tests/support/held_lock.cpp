#include "support/held_lock.h"

#include <gtest/gtest.h>

#include "support/child_output.h"
#include "support/running_program.h"
#include "support/stand_in.h"
#include "support/temp_dir.h"

namespace zv::test {

HeldLock::HeldLock(const std::filesystem::path& file) {
    // Named as the test program is, so that Windows takes it for a program.
    const std::filesystem::path program =
        folder_ / ("holder" + running_program().extension().string());
    // The line is printed after the lock step, so reading it shows the lock is held.
    write_stand_in(program, StandIn().hold_lock(file).print("locked\n").sleep_seconds(120));
    auto started = platform::ChildProcess::start({program, {}, {}});
    if (!started) {
        ADD_FAILURE() << "the lock's holder: " << started.error();
        return;
    }
    holder_.emplace(std::move(started).value());
    const platform::FileDescriptor out = holder_->take_stdout();
    EXPECT_EQ(read_line(out), "locked") << "the holder never took " << file;
}

HeldLock::~HeldLock() {
    kill();
}

void HeldLock::kill() {
    if (holder_) {
        (void)holder_->stop(std::chrono::milliseconds(0));
        // With the holder emptied, the destructor does nothing after a test's own kill().
        holder_.reset();
    }
}

}  // namespace zv::test
