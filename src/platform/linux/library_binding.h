#pragma once
// Binding a system library's functions when they are first needed, so that the first screen maps
// only the libraries it draws with: a window that never opens the folder dialog or downloads a
// tool never loads GTK, libcurl, libarchive or libcrypto.
#include <initializer_list>

#include "platform/result.h"

namespace zv::platform {

// One function to bind: its name in the library, and the pointer that takes its address.
struct LibrarySymbol {
    const char* name;
    void** address;
};

// Any thread, once per library (the caller keeps the answer, as a function-local static does).
// Opens the library by its versioned name, `soname`, for the rest of the process, and sets every
// pointer of `symbols`. Errors: the system loader's words when the library or one of the
// functions is missing; then no pointer is set and the library is closed again.
Status bind_library(const char* soname, std::initializer_list<LibrarySymbol> symbols);

}  // namespace zv::platform

// A pointer of the library function's own type, under the function's own name, null until bound.
#define ZV_BOUND_FUNCTION(name) decltype(&::name) name = nullptr;
// Its entry for bind_library.
#define ZV_LIBRARY_SYMBOL(name) \
    ::zv::platform::LibrarySymbol{#name, reinterpret_cast<void**>(&name)},
