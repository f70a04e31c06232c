#pragma once
// A property every input must keep. A broken one aborts, which libFuzzer records as a crash
// with the input that broke it.
#include <cstdio>
#include <cstdlib>

namespace zv::fuzz {

inline void check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

}  // namespace zv::fuzz
