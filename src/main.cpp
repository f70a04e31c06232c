// Entry point. Arguments and standard input are ignored; the only output is the one line about a
// window shell that could not start.
#ifdef ZV_WITH_WINDOW

#include "app/program.h"

int main() {
    return zv::app::run_program();
}

#else

// A build without the window (the core-only build for the thread sanitizer) has no shell to run.
#include <cstdio>

int main() {
    std::fputs("Error: this build has no window\n", stderr);
    return 1;
}

#endif
