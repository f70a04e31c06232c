#pragma once
// Short commands whose standard output is the answer (a tool's version, say), run with a time
// limit so that a program that hangs cannot hold its caller for longer than that.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/command.h"
#include "platform/result.h"

namespace zv::platform {

enum class OutputEnd {
    Exited,    // the child exited by itself and both its pipes closed; exit_code is its code
    TimedOut,  // the time limit passed first; the child's process tree was ended
    Stopped,   // the caller's stop request came first; the child's process tree was ended
};

struct CommandOutput {
    OutputEnd end = OutputEnd::Exited;
    int exit_code = 0;            // for Exited only, as ChildProcess::wait() gives it
    std::string standard_output;  // its first max_bytes bytes; standard error is read and dropped
};

// Any thread; blocks for at most about `limit` plus the stop grace of ChildProcess::stop. Starts
// `command` as ChildProcess::start does and reads both of its pipes until the child has exited
// and the pipes have closed, `limit` has passed, or `stop_requested` (asked every 50 ms; may be
// empty) returns true. A child that closes its pipes but goes on running is bounded by the same
// limit. The error is the OS error text of a failed start or a failed wait.
Result<CommandOutput> run_for_output(const Command& command, std::chrono::milliseconds limit,
                                     const std::function<bool()>& stop_requested,
                                     std::size_t max_bytes = 64 * 1024);

}  // namespace zv::platform
