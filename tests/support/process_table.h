#pragma once
// The processes of this machine as /proc shows them, for tests that look at what a child has
// started or left behind.
#include <optional>
#include <string>
#include <vector>

namespace zv::test {

struct ProcessEntry {
    int pid = 0;
    std::string name;  // the executable's short name, as in /proc/<pid>/stat
    char state = 0;    // 'R', 'S', 'Z'...
    int parent = 0;
    int group = 0;
};

// Every process visible now; one that ends while the table is read may be missing.
std::vector<ProcessEntry> processes();
// One process; nothing when it is gone.
std::optional<ProcessEntry> process(int pid);
// Present and not a zombie: it still runs code.
bool is_running(int pid);
// The process id of this test program.
int own_pid();

}  // namespace zv::test
