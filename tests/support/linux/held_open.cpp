/*
 * Opens a file read-only and hands its descriptor over as an owning FileDescriptor.
 */
#include "support/held_open.h"

#include <fcntl.h>

namespace zv::test {

platform::FileDescriptor hold_open(const std::filesystem::path& file) {
    // O_CLOEXEC keeps programs started meanwhile from inheriting the descriptor.
    return platform::FileDescriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
}

}  // namespace zv::test
