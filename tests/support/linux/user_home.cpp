/*
 * Tries a namespace, then private mounts, then a tmpfs on /home, and stops at the first that
 * fails. The error text decides the rest: when it is empty, the home lies on the tmpfs and the
 * destructor unmounts it; otherwise the path is that of a temporary folder.
 */
#include "support/linux/user_home.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace zv::test {
namespace {

const std::filesystem::path HOMES = "/home";

std::string failed(const char* step) {
    return std::string(step) + ": " + std::system_category().message(errno);
}

}  // namespace

UserHome::UserHome(const std::string& fallback_prefix) {
    if (::unshare(CLONE_NEWNS) != 0) {
        error_ = failed("unshare");
    } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // Else the mount below would reach the machine's own /home.
        error_ = failed("private mounts");
    } else if (::mount("zv-home", HOMES.c_str(), "tmpfs", 0, "size=1g,mode=0755") != 0) {
        error_ = failed("mount");
    }
    if (error_.empty()) {
        // The new tmpfs is empty and hides what /home held before, so the user's folder has to be
        // made.
        path_ = HOMES / "camille";
        std::filesystem::create_directories(path_);
    } else {
        path_ = fallback_.emplace(fallback_prefix).path();
    }
}

UserHome::~UserHome() {
    if (error_.empty())
        ::umount2(HOMES.c_str(), MNT_DETACH);
}

}  // namespace zv::test
