// A program that dies the hardest way while it owns a child: it starts PROGRAM with ARGUMENTS as
// its ChildProcess, prints the child's process id on a line, passes on the first line the child
// writes to its standard output, and then dies of SIGKILL, so nothing of its own runs to end the
// child.
//
//   crash_with_child PROGRAM [ARGUMENTS...]
#include <signal.h>

#include <cstdio>
#include <string>

#include "platform/process.h"
#include "support/child_output.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: crash_with_child PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    zv::platform::Command command{argv[1], {argv + 2, argv + argc}, {}};
    auto child = zv::platform::ChildProcess::start(command);
    if (!child) {
        std::fprintf(stderr, "%s\n", child.error().c_str());
        return 1;
    }
    // Kept open to the end, so that the child never writes into a closed pipe.
    const zv::platform::FileDescriptor output = child.value().take_stdout();
    const std::string line = zv::test::read_line(output);
    std::printf("%u\n%s\n", child.value().pid(), line.c_str());
    std::fflush(stdout);
    raise(SIGKILL);
    return 1;
}
