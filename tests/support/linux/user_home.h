#pragma once
// A home where a user of the machine would have one, /home/camille, so that what the window
// shows of its folders reads as on a desktop: a tmpfs on /home in a mount namespace of the test
// process's own (nothing else on the machine sees it; processes started later do), unmounted
// again when the object goes. Where mounting is refused, a temporary folder instead.
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace zv::test {

class UserHome {
  public:
    // Main thread, before the test starts the threads or processes that should see the home.
    explicit UserHome(const std::string& fallback_prefix);
    UserHome(const UserHome&) = delete;
    UserHome& operator=(const UserHome&) = delete;
    ~UserHome();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const {
        return path_ / child;
    }
    // Empty when the home is under /home; else why it is a temporary folder.
    const std::string& error() const { return error_; }

  private:
    std::string error_;
    std::optional<TempDir> fallback_;
    std::filesystem::path path_;
};

}  // namespace zv::test
