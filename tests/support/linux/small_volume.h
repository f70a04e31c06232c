#pragma once
// A volume of a few kilobytes for tests of a full disk: a tmpfs mounted in a mount namespace of
// the test process's own, so that nothing else on the machine sees it, and unmounted again when
// the object goes (or with the process, however the test ends).
#include <cstddef>
#include <filesystem>
#include <string>

namespace zv::test {

class SmallVolume {
  public:
    // Main thread, before the test starts the threads that should see the volume (threads and
    // processes started later do). Mounts a tmpfs of `bytes` on the existing folder `folder`.
    SmallVolume(const std::filesystem::path& folder, std::size_t bytes);
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;
    ~SmallVolume();

    // Empty once mounted; else why not (a process without the right to mount should skip).
    const std::string& error() const { return error_; }

  private:
    std::filesystem::path folder_;
    std::string error_;
};

}  // namespace zv::test
