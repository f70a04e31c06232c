#include "platform/command_output.h"

#include <algorithm>
#include <array>

#include "platform/pipe_wait.h"
#include "platform/process.h"

// The same on every system; only the wait on the two pipes is the system's own.
namespace zv::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often a stop request is looked at while nothing arrives.
constexpr std::chrono::milliseconds kSlice{50};

// The time to the deadline, at most one slice, never negative.
std::chrono::milliseconds wait_slice(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::clamp(left, std::chrono::milliseconds(0), kSlice);
}

}  // namespace

Result<CommandOutput> run_for_output(const Command& command, std::chrono::milliseconds limit,
                                     const std::function<bool()>& stop_requested,
                                     std::size_t max_bytes) {
    auto started = ChildProcess::start(command);
    if (!started)
        return Error{started.error()};
    ChildProcess child = std::move(started).value();
    // Index 0 is the output kept, 1 the error output, drained only so that the child never
    // blocks on a full pipe.
    std::array<FileDescriptor, 2> pipes = {child.take_stdout(), child.take_stderr()};
    const auto deadline = Clock::now() + limit;
    CommandOutput result;

    // Checked before every wait: a request or the deadline ends the child's whole tree.
    auto interrupted = [&]() -> bool {
        if (stop_requested && stop_requested())
            result.end = OutputEnd::Stopped;
        else if (Clock::now() >= deadline)
            result.end = OutputEnd::TimedOut;
        else
            return false;
        (void)child.stop();
        return true;
    };

    std::array<char, 4096> buffer;
    while (pipes[0].valid() || pipes[1].valid()) {
        if (interrupted())
            return result;
        auto ready = ready_pipes(pipes, wait_slice(deadline));
        if (!ready)
            return Error{ready.error()};
        for (size_t i = 0; i < pipes.size(); ++i) {
            if (!ready.value()[i])
                continue;
            auto got = pipes[i].read_some(buffer);
            if (!got || got.value() == 0) {
                pipes[i].close();
                continue;
            }
            if (i == 0 && result.standard_output.size() < max_bytes) {
                const size_t room = max_bytes - result.standard_output.size();
                result.standard_output.append(buffer.data(), std::min(room, got.value()));
            }
        }
    }
    for (;;) {
        if (interrupted())
            return result;
        auto code = child.wait_for(wait_slice(deadline));
        if (!code)
            return Error{code.error()};
        if (code.value()) {
            result.exit_code = *code.value();
            return result;
        }
    }
}

}  // namespace zv::platform
