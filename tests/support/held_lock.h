#pragma once
// Another program holding a lock file, as a second window of this program does while it
// installs a tool or runs a job: the stand-in tool holding the program's own lock, kept waiting
// until it is let go or killed.
#include <filesystem>
#include <optional>

#include "platform/process.h"
#include "support/temp_dir.h"

namespace zv::test {

class HeldLock {
  public:
    // Returns once the lock on `file` (made when missing; its folder must exist) is held.
    explicit HeldLock(const std::filesystem::path& file);
    ~HeldLock();  // kills the holder

    // Kills the holder, as a crash would; the system frees its lock.
    void kill();

  private:
    TempDir folder_{"zv-lock-holder"};
    std::optional<platform::ChildProcess> holder_;
};

}  // namespace zv::test
