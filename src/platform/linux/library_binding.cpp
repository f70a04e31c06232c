#include "platform/linux/library_binding.h"

#include <dlfcn.h>

#include <string>
#include <vector>

namespace zv::platform {

Status bind_library(const char* soname, std::initializer_list<LibrarySymbol> symbols) {
    // Its own symbols stay out of the global scope, where they could take the place of another
    // library's of the same name.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        return Error{why != nullptr ? why : std::string(soname) + ": cannot be loaded"};
    }
    std::vector<void*> found;
    found.reserve(symbols.size());
    for (const LibrarySymbol& symbol : symbols) {
        dlerror();
        void* address = dlsym(library, symbol.name);
        if (address == nullptr) {
            const char* why = dlerror();
            Error error{why != nullptr ? why : std::string(soname) + ": " + symbol.name};
            dlclose(library);
            return error;
        }
        found.push_back(address);
    }
    auto address = found.begin();
    for (const LibrarySymbol& symbol : symbols)
        *symbol.address = *address++;
    return Ok{};
}

}  // namespace zv::platform
