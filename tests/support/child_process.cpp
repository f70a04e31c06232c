/*
 * Runs a program with its standard output on a pipe and hands that output back line by line under
 * a time limit. The constructor spawns the child and keeps the read end, from which read_line
 * refills pending_. wait reaps the child once and keeps the status, which tells the destructor
 * whether there is still a child to kill.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace zv::test {
namespace {

// An added name replaces the inherited entry, as a lookup could otherwise find the old one.
// Matching with the "=" lets an added PATH leave PATHEXT=x alone.
std::vector<std::string> merged_environment(
    const std::vector<std::pair<std::string, std::string>>& added) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        for (const auto& [name, value] : added)
            replaced |= text.starts_with(name + "=");
        if (!replaced)
            result.push_back(text);
    }
    for (const auto& [name, value] : added)
        result.push_back(name + "=" + value);
    return result;
}

// The result points into `texts`, which must outlive it unchanged; the null marks the end for
// posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
    int fds[2];
    // Close-on-exec keeps both ends out of the child; the dup2 copy on standard output lacks the
    // flag and survives.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<std::string> args = argv;
    std::vector<std::string> env = merged_environment(environment);
    const int error = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, pointers(args).data(),
                                  pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, the pipe would never report its end.
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    }
    output_ = fds[0];
}

ChildProcess::~ChildProcess() {
    // Once reaped, the pid may belong to another process, so it is not signalled.
    if (!status_) {
        kill(pid_, SIGKILL);
        (void)wait();
    }
    close(output_);
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Buffered lines go first, even with a zero timeout: after one read of "a\nb\n", "b" waits
        // for the next call.
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd entry{output_, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t count = read(output_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return std::nullopt;
        pending_.append(buffer, static_cast<size_t>(count));
    }
}

int ChildProcess::wait() {
    if (status_)
        return *status_;
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal gives 128 plus its number, so SIGKILL (9) gives 137.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return *status_;
}

std::string python_path() {
    // Debian's interpreter first: the tests change PATH, which a wrapper found there may need.
    for (const char* candidate : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
        if (access(candidate, X_OK) == 0)
            return candidate;
    }
    throw std::runtime_error("python3 not found");
}

}  // namespace zv::test
