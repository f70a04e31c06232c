/*
 * Gives the process a mount namespace of its own, makes its mounts private and puts a tmpfs of
 * limited size on the given folder. Each step relies on the one before, so the first failure is
 * kept as text and ends the constructor; the destructor unmounts only when no failure was kept.
 */
#include "support/linux/small_volume.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <system_error>

namespace zv::test {
namespace {

// Reads errno, so call it directly after the system call that failed.
std::string failed(const char* step) {
    return std::string(step) + ": " + std::system_category().message(errno);
}

}  // namespace

SmallVolume::SmallVolume(const std::filesystem::path& folder, std::size_t bytes) : folder_(folder) {
    if (::unshare(CLONE_NEWNS) != 0) {
        error_ = failed("unshare");
        return;
    }
    // Mounts made from here on stay in this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        error_ = failed("private mounts");
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("zv-small", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        error_ = failed("mount");
}

SmallVolume::~SmallVolume() {
    if (error_.empty())
        ::umount2(folder_.c_str(), MNT_DETACH);
}

}  // namespace zv::test
