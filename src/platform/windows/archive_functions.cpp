#include "platform/archive_functions.h"

namespace zv::platform::libarchive {

// The program links the library: its functions are there from the start.
ZV_LIBARCHIVE_FUNCTIONS(ZV_LINKED_FUNCTION)

Status load() {
    return Ok{};
}

}  // namespace zv::platform::libarchive
