#include <cerrno>

#include "platform/system_failure_native.h"

namespace zv::platform {

// A file being run cannot be written, and a mount point cannot be moved; nothing on Linux locks
// a file against a rename.
bool errno_held_for_a_moment(int value) {
    return value == EBUSY || value == ETXTBSY;
}

SystemFailure native_failure(int value) {
    if (value == EDQUOT)
        return SystemFailure::DiskFull;
    return errno_failure(value);
}

std::string native_words(int value) {
    return std::system_category().message(value);
}

bool native_held_for_a_moment(int value) {
    return errno_held_for_a_moment(value);
}

}  // namespace zv::platform
