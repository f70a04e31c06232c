/*
 * Defines the libarchive pointers and binds them on the first load(); later calls return that same
 * status.
 */
#include "platform/archive_functions.h"

#include "platform/linux/library_binding.h"

namespace zv::platform::libarchive {

ZV_LIBARCHIVE_FUNCTIONS(ZV_BOUND_FUNCTION)

Status load() {
    static const Status bound =
        bind_library("libarchive.so.13", {ZV_LIBARCHIVE_FUNCTIONS(ZV_LIBRARY_SYMBOL)});
    return bound;
}

}  // namespace zv::platform::libarchive
