#include "support/linux/user_home.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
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

OwnLoopback::OwnLoopback() {
    previous_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (previous_ < 0) {
        error_ = failed("open /proc/self/ns/net");
        return;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        error_ = failed("unshare");
        return;
    }
    // A new namespace's loopback is down: nothing would reach 127.0.0.1.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    if (fd < 0 || ::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        error_ = failed("loopback flags");
    } else {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0)
            error_ = failed("loopback up");
    }
    if (fd >= 0)
        ::close(fd);
    if (!error_.empty())
        (void)::setns(previous_, CLONE_NEWNET);
}

OwnLoopback::~OwnLoopback() {
    if (previous_ < 0)
        return;
    if (error_.empty())
        (void)::setns(previous_, CLONE_NEWNET);
    ::close(previous_);
}

}  // namespace zv::test
