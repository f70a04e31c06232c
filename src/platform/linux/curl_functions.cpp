/*
 * Binds libcurl's functions at run time, once load() is called.
 */
#include "platform/curl_functions.h"

#include "platform/linux/library_binding.h"

namespace zv::platform::libcurl {

ZV_LIBCURL_FUNCTIONS(ZV_BOUND_FUNCTION)

Status load() {
    // Static: a failed first attempt is final too.
    static const Status bound =
        bind_library("libcurl.so.4", {ZV_LIBCURL_FUNCTIONS(ZV_LIBRARY_SYMBOL)});
    return bound;
}

}  // namespace zv::platform::libcurl
