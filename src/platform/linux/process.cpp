#include "platform/process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/linux/descriptor_ceiling.h"
#include "platform/linux/process_guard.h"
#include "platform/start_refusal.h"

extern char** environ;

namespace zv::platform {
namespace {

std::string os_error(int error) {
    return std::generic_category().message(error);
}

// Descriptors the child will move onto 0, 1 and 2 must not already be 0, 1 or 2 themselves
// (a program started with a closed standard stream gets those numbers back from the kernel),
// or one dup2 in the child would overwrite another's source.
Result<FileDescriptor> above_standard_streams(FileDescriptor fd) {
    if (fd.get() > 2)
        return fd;
    int moved = fcntl(static_cast<int>(fd.get()), F_DUPFD_CLOEXEC, 3);
    if (moved < 0)
        return Error{os_error(errno)};
    return FileDescriptor(moved);
}

struct Pipe {
    FileDescriptor read_end;
    FileDescriptor write_end;
};

Result<Pipe> make_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return Error{os_error(errno)};
    FileDescriptor read_end(fds[0]);
    auto write_end = above_standard_streams(FileDescriptor(fds[1]));
    if (!write_end)
        return write_end.failure();
    return Pipe{std::move(read_end), std::move(write_end).value()};
}

// The inherited environment with the command's additions put in place of same-named entries.
std::vector<std::string> child_environment(const Command& command) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        bool replaced = false;
        for (const auto& [name, value] : command.environment) {
            if (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=') {
                replaced = true;
                break;
            }
        }
        if (!replaced)
            entries.emplace_back(text);
    }
    for (const auto& [name, value] : command.environment)
        entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

[[noreturn]] void fail(int report) {
    int error = errno;
    while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    _exit(127);
}

// Everything the child does between fork and exec. After fork only the calling thread exists in
// the child while other threads may have held locks, so only async-signal-safe calls are made,
// on data prepared before the fork. Any failure is reported through `report` (close-on-exec, so
// a successful exec closes it and the parent reads nothing).
[[noreturn]] void exec_child(const char* program, char* const* argv, char* const* envp,
                             const char* folder, int null_fd, int out_fd, int err_fd, int report,
                             pid_t parent, int max_fd) {
    if (setpgid(0, 0) != 0)
        fail(report);
    // The signal goes when the thread that forked ends; a parent that died before this call is
    // caught by the check after it.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0)
        fail(report);
    if (getppid() != parent)
        _exit(127);
    // The mask and ignored signals survive exec; the child must start with the defaults so that
    // SIGTERM ends it.
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (signal_number != SIGKILL && signal_number != SIGSTOP) {
            sigaction(signal_number, &default_action, nullptr);
        }
    }
    sigset_t empty;
    sigemptyset(&empty);
    sigprocmask(SIG_SETMASK, &empty, nullptr);
    if (dup2(null_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0)
        fail(report);
    if (folder != nullptr && chdir(folder) != 0)
        fail(report);
    // Descriptors some library opened without close-on-exec must not reach the child either.
    if (syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < max_fd; ++fd)
            fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    execve(program, argv, envp);
    fail(report);
}

int exit_code(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 128;
}

Result<int> reap(int pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return Error{os_error(errno)};
    }
    return exit_code(status);
}

}  // namespace

Result<ChildProcess> ChildProcess::start(const Command& command) {
    if (const int refused = refused_start_code(command.program))
        return Error{os_error(refused), std::error_code(refused, std::system_category())};
    int null_raw = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_raw < 0)
        return Error{os_error(errno)};
    auto null_fd = above_standard_streams(FileDescriptor(null_raw));
    if (!null_fd)
        return null_fd.failure();
    auto out = make_pipe();
    if (!out)
        return out.failure();
    auto err = make_pipe();
    if (!err)
        return err.failure();
    auto report = make_pipe();
    if (!report)
        return report.failure();

    std::string program = command.program.string();
    std::vector<std::string> arguments;
    arguments.reserve(command.arguments.size() + 1);
    arguments.push_back(program);
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<std::string> environment = child_environment(command);
    std::vector<char*> envp = pointers_to(environment);
    const std::string folder = command.working_folder.string();
    const int max_fd = descriptor_ceiling();
    const pid_t parent = getpid();

    pid_t pid = fork();
    if (pid < 0)
        return Error{os_error(errno)};
    if (pid == 0) {
        exec_child(program.c_str(), argv.data(), envp.data(),
                   folder.empty() ? nullptr : folder.c_str(), null_fd.value().get(),
                   out.value().write_end.get(), err.value().write_end.get(),
                   report.value().write_end.get(), parent, max_fd);
    }

    // The parent's copies of the child's ends go now: the pipes then close as soon as the child
    // (and whatever it starts) has exited.
    out.value().write_end.close();
    err.value().write_end.close();
    report.value().write_end.close();
    null_fd.value().close();

    // Blocks until the child has called execve (the report pipe closes) or failed before it.
    int child_error = 0;
    std::size_t received = 0;
    auto* bytes = reinterpret_cast<char*>(&child_error);
    while (received < sizeof child_error) {
        auto count =
            report.value().read_end.read_some({bytes + received, sizeof child_error - received});
        if (!count || count.value() == 0)
            break;
        received += count.value();
    }
    if (received == sizeof child_error) {
        (void)reap(pid);
        return Error{os_error(child_error), std::error_code(child_error, std::system_category())};
    }
    // Set up once the group exists. Should this program die before it is, the parent-death
    // signal still ends the child, which has had no time to start anything.
    auto guard = ProcessGuard::watch(pid, kStopGrace);
    if (!guard) {
        kill(-pid, SIGKILL);
        (void)reap(pid);
        return guard.failure();
    }
    return ChildProcess(pid, kNoHandle, kNoHandle, std::move(out.value().read_end),
                        std::move(err.value().read_end),
                        ProcessGuardHandle(std::move(guard).value().release()));
}

void ProcessGuardDeleter::operator()(ProcessGuard* guard) const noexcept {
    delete guard;
}

void ChildProcess::kill_and_reap() {
    if (pid_ <= 0)
        return;
    kill(-pid_, SIGKILL);
    (void)reap(pid_);
    reaped();
}

// The guard goes only after the reap: while the program waits, the child and what it started are
// still running and still need it. Process ids are handed out in turn, so in the moment between
// the two the group's id cannot have gone to a new process for the guard to hit.
void ChildProcess::reaped() {
    pid_ = -1;
    guard_.reset();
}

Result<int> ChildProcess::wait() {
    if (pid_ <= 0)
        return Error{os_error(ECHILD)};
    auto code = reap(pid_);
    reaped();
    return code;
}

Result<std::optional<int>> ChildProcess::wait_for(std::chrono::milliseconds limit) {
    if (pid_ <= 0)
        return Error{os_error(ECHILD)};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped();
            return std::optional<int>(exit_code(status));
        }
        if (done < 0 && errno != EINTR) {
            const int error = errno;
            reaped();  // as after wait(): there is nothing left to reap
            return Error{os_error(error)};
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::optional<int>();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Result<int> ChildProcess::stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0)
        return Error{os_error(ECHILD)};
    const pid_t group = pid_;
    kill(-group, SIGTERM);
    // The leader is reaped as soon as it exits, since an unreaped one would keep the group alive
    // for the whole grace.
    std::optional<Result<int>> code;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        if (!code) {
            int status = 0;
            pid_t done = waitpid(group, &status, WNOHANG);
            if (done == group) {
                code = Result<int>(exit_code(status));
            } else if (done < 0 && errno != EINTR) {
                code = Result<int>(Error{os_error(errno)});
            }
        }
        if (code && !process_tree_exists(static_cast<std::uint32_t>(group)))
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-group, SIGKILL);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!code)
        code = reap(group);
    reaped();
    return std::move(*code);
}

// A child's tree is its process group, which the child leads, so its pid is the group's id.
bool process_tree_exists(std::uint32_t group) {
    if (group == 0 || group > static_cast<std::uint32_t>(INT32_MAX))
        return false;
    return kill(-static_cast<pid_t>(group), 0) == 0 || errno == EPERM;
}

void end_process_tree(std::uint32_t group, std::chrono::milliseconds grace) {
    if (group <= 1 || group > static_cast<std::uint32_t>(INT32_MAX))
        return;
    const pid_t target = -static_cast<pid_t>(group);
    if (kill(target, SIGTERM) != 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!process_tree_exists(group))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(target, SIGKILL);
}

}  // namespace zv::platform
