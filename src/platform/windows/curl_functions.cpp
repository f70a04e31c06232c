#include "platform/curl_functions.h"

namespace zv::platform::libcurl {

// The program links the library: its functions are there from the start.
ZV_LIBCURL_FUNCTIONS(ZV_LINKED_FUNCTION)

Status load() {
    return Ok{};
}

}  // namespace zv::platform::libcurl
