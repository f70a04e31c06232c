#pragma once
// Child processes: started from an argument vector (never through a shell) into a process group
// of their own, so that the child and everything it starts can be ended together.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/command.h"
#include "platform/file_descriptor.h"
#include "platform/result.h"

namespace zv::platform {

// How long a process group is given to end after the polite request before it is forced. The
// standalone yt-dlp build unpacks itself into the temporary folder and removes that copy only
// when it is allowed to exit by itself.
inline constexpr std::chrono::milliseconds kStopGrace{2000};

// What ends a child's whole tree when this program ends without ending it itself; each platform
// defines its own.
class ProcessGuard;

// One running child with exactly one owner. Its standard input is the null device; its standard
// output and error are pipes whose reading ends belong to this object until taken. Those ends
// are close-on-exec, and the child itself starts with no descriptor but 0, 1 and 2, so no other
// child ever holds a job's pipes open. The child is sent SIGTERM when the thread that started it
// ends. And when this program ends, however it ends (a crash or SIGKILL included), while the child
// is still unreaped here, the child's whole group is ended as stop() ends it: the child and what
// it started (yt-dlp and its ffmpeg), unless that left the group on purpose (setsid).
class ChildProcess {
  public:
    // Starts `command.program` exactly as given (no PATH search) with `command.arguments`, the
    // inherited environment plus `command.environment` (added or replacing), in a new process
    // group led by the child, with its guard in place. The error is the OS error text, also when
    // the program was found but could not be executed (missing, not executable, not a program),
    // or when the guard could not be set up (then the child has been ended).
    static Result<ChildProcess> start(const Command& command);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still unreaped here is killed with its whole group and reaped, so none is left
    // behind as a zombie or an orphan.
    ~ChildProcess();

    // The child's process id, which is also its process group's id.
    std::uint32_t pid() const { return pid_; }

    // The reading ends of the child's standard output and error; each can be taken once.
    FileDescriptor take_stdout() { return std::move(stdout_); }
    FileDescriptor take_stderr() { return std::move(stderr_); }

    // Blocks, without a time limit, until the child has exited, and reaps it. The exit code, or
    // 128 plus the signal number for a child killed by a signal (never 0). The error is the OS
    // error text (for example when the child was already reaped).
    Result<int> wait();

    // Waits at most `limit` for the child to exit. When it has, reaps it and returns its code as
    // wait() does; when it still runs, returns nothing and the child stays owned here.
    Result<std::optional<int>> wait_for(std::chrono::milliseconds limit);

    // Ends the child's whole process group: SIGTERM, then SIGKILL once `grace` has passed with
    // any member left. Reaps the child and returns as wait() does.
    Result<int> stop(std::chrono::milliseconds grace = kStopGrace);

  private:
    ChildProcess(int pid, FileDescriptor out, FileDescriptor err,
                 std::unique_ptr<ProcessGuard> guard);
    void kill_and_reap();
    // After the child has been reaped: its tree needs no guard any more.
    void reaped();

    int pid_ = -1;  // -1 once reaped or moved from
    FileDescriptor stdout_;
    FileDescriptor stderr_;
    std::unique_ptr<ProcessGuard> guard_;  // empty once reaped or moved from
};

// Any thread. Sends SIGTERM to process group `group`, waits up to `grace` for every member to
// go, then sends SIGKILL to whatever is left. A member that has exited but was not reaped yet by
// its parent still counts as left (and takes the harmless SIGKILL). Returns at once when the
// group does not exist. Errors are ignored: there is nothing a caller could do about them.
void end_process_group(std::uint32_t group, std::chrono::milliseconds grace = kStopGrace);

// Any thread. True while process group `group` has at least one member (zombies included).
bool process_group_exists(std::uint32_t group);

}  // namespace zv::platform
