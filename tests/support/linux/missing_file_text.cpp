/*
 * Gives the C library's message for a file that does not exist.
 */
#include "support/missing_file_text.h"

#include <cerrno>
#include <cstring>

namespace zv::test {

std::string missing_file_text() {
    return std::strerror(ENOENT);
}

}  // namespace zv::test
