#pragma once
// The libcurl functions the downloads call, under libcurl's own names and types. A file that says
// `using namespace zv::platform::libcurl;` inside its namespace calls these instead of the
// library's symbols: the Linux program does not link libcurl, and binds them when the first
// download needs them, so that a window that never fetches a tool never maps libcurl and what it
// brings (OpenSSL, Kerberos, LDAP...). The Windows program links it and they are its own.
#include <curl/curl.h>

#include "platform/library_functions.h"

// Every libcurl function the program calls; one added to the calls must be added here.
#define ZV_LIBCURL_FUNCTIONS(X) \
    X(curl_global_init)         \
    X(curl_easy_init)           \
    X(curl_easy_cleanup)        \
    X(curl_easy_setopt)         \
    X(curl_easy_getinfo)        \
    X(curl_easy_perform)        \
    X(curl_easy_strerror)       \
    X(curl_easy_header)

namespace zv::platform::libcurl {

ZV_LIBCURL_FUNCTIONS(ZV_LIBRARY_FUNCTION)

// Any thread. Binds the functions above on the first call; later calls wait for it and give
// its answer. None of them may be called before a call that returned Ok. Errors: the system
// loader's words when libcurl or one of its functions is missing.
Status load();

}  // namespace zv::platform::libcurl
