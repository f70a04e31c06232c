#pragma once
// Child processes: started from an argument vector (never through a shell) into a process tree
// of their own, so that the child and everything it starts can be ended together.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/command.h"
#include "platform/file_descriptor.h"
#include "platform/result.h"

namespace zv::platform {

// How long a process tree is given to end after the polite request before it is forced. The
// standalone yt-dlp build unpacks itself into the temporary folder and removes that copy only
// when it is allowed to exit by itself. Where the system has no polite request for a child
// without a window, the tree is forced at once.
inline constexpr std::chrono::milliseconds kStopGrace{2000};

// What ends a child's whole tree when this program ends without ending it itself. Each system's
// process.cpp defines it and its disposal, which dismisses the guard.
class ProcessGuard;
struct ProcessGuardDeleter {
    void operator()(ProcessGuard* guard) const noexcept;
};
using ProcessGuardHandle = std::unique_ptr<ProcessGuard, ProcessGuardDeleter>;

// One running child with exactly one owner. Its standard input is the null device; its standard
// output and error are pipes whose reading ends belong to this object until taken. Those ends
// are never inherited, and the child itself starts with no open descriptor or handle of this
// program but its three standard streams, so no other child ever holds a job's pipes open. When
// this program ends, however it ends (a crash or a forced kill included), while the child is
// still unreaped here, the child's whole tree is ended: the child and what it started (yt-dlp
// and its ffmpeg). On Linux a guard process ends the group as stop() does (a member that left the
// group on purpose with setsid escapes it); on Windows the system closes the job object.
class ChildProcess {
  public:
    // Starts `command.program` exactly as given (no PATH search) with `command.arguments`, the
    // inherited environment plus `command.environment` (added or replacing), hidden (no window
    // of its own), in a new process tree led by the child, with its guard in place. The error is
    // the OS error text, also when the program was found but could not be executed (missing, not
    // executable, not a program), or when the guard could not be set up (then the child has been
    // ended).
    static Result<ChildProcess> start(const Command& command);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child still unreaped here is killed with its whole tree and reaped, so none is left
    // behind as a zombie or an orphan.
    ~ChildProcess();

    // The child's process id, by which end_process_tree and process_tree_exists find its tree.
    std::uint32_t pid() const { return static_cast<std::uint32_t>(pid_); }

    // The reading ends of the child's standard output and error; each can be taken once.
    FileDescriptor take_stdout() { return std::move(stdout_); }
    FileDescriptor take_stderr() { return std::move(stderr_); }

    // Blocks, without a time limit, until the child has exited, and reaps it. The exit code; a
    // child that a signal or this program ended gives a code that is never 0 (128 plus the
    // signal number where there are signals). The error is the OS error text (for example when
    // the child was already reaped). Where a tree lives in a system object, reaping the child
    // ends whatever of its tree is still running.
    Result<int> wait();

    // Waits at most `limit` for the child to exit. When it has, reaps it and returns its code as
    // wait() does; when it still runs, returns nothing and the child stays owned here.
    Result<std::optional<int>> wait_for(std::chrono::milliseconds limit);

    // Ends the child's whole tree: the polite request, then force once `grace` has passed with
    // any member left (see kStopGrace). Reaps the child and returns as wait() does.
    Result<int> stop(std::chrono::milliseconds grace = kStopGrace);

  private:
    ChildProcess(int pid, NativeHandle process, NativeHandle tree, FileDescriptor out,
                 FileDescriptor err, ProcessGuardHandle guard);
    void kill_and_reap();
    // After the child has been reaped: its tree needs no guard any more.
    void reaped();

    int pid_ = -1;  // -1 once reaped or moved from
    // The child's own handle and the handle of the object that holds its tree, where the system
    // gives them; kNoHandle elsewhere.
    NativeHandle process_ = kNoHandle;
    NativeHandle tree_ = kNoHandle;
    FileDescriptor stdout_;
    FileDescriptor stderr_;
    ProcessGuardHandle guard_;  // empty once reaped or moved from, and where the system needs none
};

// Any thread. Ends the process tree of the child `pid` that this program started: the polite
// request, a wait of up to `grace` for every member to go, then force for whatever is left.
// Returns once the tree is gone or forced. Returns at once when there is no such tree. Errors
// are ignored: there is nothing a caller could do about them.
void end_process_tree(std::uint32_t pid, std::chrono::milliseconds grace = kStopGrace);

// Any thread. True while the process tree of the child `pid` has at least one member (one that
// has exited but was not reaped yet included).
bool process_tree_exists(std::uint32_t pid);

}  // namespace zv::platform
