/*
 * Tests whether a file can be created in a folder by really making one and removing it at once.
 * Only a name that is already taken leads to another attempt; any other error ends the loop and is
 * returned.
 */
#include "platform/probe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace zv::platform {
namespace {

// A name another program could have taken is tried again under the next one.
constexpr int kAttempts = 16;

// The process id separates running programs, and the atomic counter separates threads and attempts
// within one.
std::string probe_name() {
    static std::atomic<unsigned> counter{0};
    return ".zv-probe-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

Status create_and_remove_probe_file(const std::filesystem::path& folder) {
    // Starting from EEXIST lets the first attempt through the loop's condition.
    int error = EEXIST;
    for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
        const std::filesystem::path probe = folder / probe_name();
        int fd;
        do {
            // O_EXCL makes open fail on an existing name, so the unlink below removes only a file
            // made here.
            fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            return Ok{};
        }
        error = errno;
    }
    return Error{std::system_category().message(error),
                 std::error_code(error, std::system_category())};
}

}  // namespace zv::platform
