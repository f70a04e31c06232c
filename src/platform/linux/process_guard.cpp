#include "platform/linux/process_guard.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "platform/linux/descriptor_ceiling.h"

namespace zv::platform {
namespace {

long long monotonic_ms() {
    struct timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool group_exists(pid_t group) {
    return kill(-group, 0) == 0 || errno == EPERM;
}

// The whole life of the guard. It is a copy of this program made by fork, where only the forking
// thread goes on and other threads may have held locks, so it makes only async-signal-safe
// calls and never returns into the program's code.
[[noreturn]] void run_guard(int read_end, pid_t group, long long grace_ms, int ceiling) {
    // Signals for this program's group (a Ctrl-C in its terminal) or for the child's group must
    // not end the guard before it has done its work, and the program's own handlers must never
    // run in this copy of it.
    setpgid(0, 0);
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    // Not to keep the folder it was started in busy (an unmount, a removed test folder).
    if (chdir("/") != 0) {
        // Nothing depends on it.
    }
    // Keeping another child's pipe open would keep that child's reader from ever seeing the end,
    // and keeping this program's other descriptors would hold files, sockets and the display
    // connection; so only the pipe stays, as descriptor 0. Closing the rest also closes the
    // guard's copy of the start-up pipe, which tells the program that the guard is in place.
    if (dup2(read_end, 0) < 0)
        _exit(1);
    if (syscall(SYS_close_range, 1U, ~0U, 0U) != 0) {
        for (int fd = 1; fd < ceiling; ++fd)
            close(fd);
    }

    // Nobody writes: the read returns only when the last writing end is gone, that is when this
    // program has ended. A dismissal kills the guard in the read.
    char byte = 0;
    while (read(0, &byte, 1) < 0 && errno == EINTR) {
    }

    if (kill(-group, SIGTERM) == 0) {
        // A member that has exited but was not reaped yet by its new parent still counts; it
        // takes the harmless SIGKILL at the end of the grace.
        const long long deadline = monotonic_ms() + grace_ms;
        const struct timespec pause = {0, 10 * 1000 * 1000};
        while (group_exists(group) && monotonic_ms() < deadline)
            nanosleep(&pause, nullptr);
        if (group_exists(group))
            kill(-group, SIGKILL);
    }
    _exit(0);
}

}  // namespace

Result<std::unique_ptr<ProcessGuard>> ProcessGuard::watch(pid_t group,
                                                          std::chrono::milliseconds grace) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return Error{std::generic_category().message(errno)};
    FileDescriptor read_end(ends[0]);
    FileDescriptor write_end(ends[1]);
    if (pipe2(ends, O_CLOEXEC) != 0)
        return Error{std::generic_category().message(errno)};
    FileDescriptor started(ends[0]);
    FileDescriptor started_write_end(ends[1]);
    const int ceiling = descriptor_ceiling();

    const pid_t pid = fork();
    if (pid < 0)
        return Error{std::generic_category().message(errno)};
    if (pid == 0)
        run_guard(read_end.get(), group, grace.count(), ceiling);
    auto guard = std::unique_ptr<ProcessGuard>(new ProcessGuard(pid, std::move(write_end)));
    // Returns once the guard holds nothing but its pipe and no signal but SIGKILL can end it (or
    // once it has died).
    started_write_end.close();
    std::array<char, 1> byte;
    (void)started.read_some(byte);
    return guard;
}

ProcessGuard::~ProcessGuard() {
    // The guard is this program's unreaped child until here, so its process id cannot have been
    // given to anyone else. It is killed before the writing end closes, so it never takes the
    // close for this program's end.
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace zv::platform
