#include "support/running_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

namespace zv::test {

std::filesystem::path running_program() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

std::uint32_t running_process_id() {
    return static_cast<std::uint32_t>(::getpid());
}

std::vector<std::string> running_arguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

// posix_spawn leaves the copy in this process's group, which a cancel of the job ends whole.
std::uint32_t start_sleeping_copy(CopyStreams streams) {
    const std::string program = running_program().string();
    std::string argument(kSleepArgument);
    char* const argv[] = {const_cast<char*>(program.c_str()), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams == CopyStreams::None) {
        for (int descriptor : {0, 1, 2})
            posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null", O_RDWR, 0);
    }
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? 0 : static_cast<std::uint32_t>(pid);
}

namespace {

void exit_zero(int) {
    _exit(0);
}

}  // namespace

// An ignored signal stays ignored across posix_spawn and exec, so a copy started meanwhile
// ignores it too; a handler does not survive exec, and the copy has the default.
void meet_polite_stop(PoliteStop how) {
    ::signal(SIGTERM, how == PoliteStop::Ignored     ? SIG_IGN
                      : how == PoliteStop::ExitsZero ? exit_zero
                                                     : SIG_DFL);
}

void write_standard(StandardStream stream, std::string_view bytes) {
    const int descriptor = stream == StandardStream::Output ? 1 : 2;
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written <= 0)
            return;  // a reader that went away takes nothing more
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace zv::test
