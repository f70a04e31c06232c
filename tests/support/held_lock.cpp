#include "support/held_lock.h"

#include <gtest/gtest.h>

#include "support/child_output.h"
#include "support/stand_in.h"
#include "support/temp_dir.h"

namespace zv::test {

HeldLock::HeldLock(const std::filesystem::path& file) {
    const std::filesystem::path program = folder_ / program_file_name("holder");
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
        holder_.reset();
    }
}

}  // namespace zv::test
