#pragma once
// Another program holding a lock file, as a second window of this program does while it
// installs a tool or runs a job: util-linux's flock, kept waiting until it is let go or killed.
#include <filesystem>
#include <optional>

#include "platform/process.h"

namespace zv::test {

class HeldLock {
  public:
    // Returns once the lock on `file` (made when missing; its folder must exist) is held.
    explicit HeldLock(const std::filesystem::path& file);
    ~HeldLock();  // kills the holder

    // Kills the holder, as a crash would; the system frees its lock.
    void kill();

  private:
    std::optional<platform::ChildProcess> holder_;
};

}  // namespace zv::test
