#pragma once
// A helper program started by a test: a server, a proxy, or a copy of the test program itself.
// Its standard output comes back through a pipe, line by line; standard error is inherited so
// its complaints show in the test log. A child still running at the end is killed.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv::test {

class ChildProcess {
  public:
    // argv[0] is the program's path; `environment` adds to or replaces the inherited variables.
    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::vector<std::pair<std::string, std::string>>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of standard output without its line feed, or nothing when none came before
    // the timeout or the output ended.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);
    // Waits for the end and returns the exit status (128 + signal number after a signal).
    int wait();

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    std::optional<int> status_;
};

// The absolute path of the Python interpreter the helper scripts run with.
std::string python_path();

}  // namespace zv::test
