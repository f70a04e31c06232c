/*
 * Runs a command and collects its standard output up to a byte limit, under a deadline and a stop
 * request. It first drains both pipes until they close, then waits for the exit code. Both loops
 * wait in short slices and check for interruption before each one, and an interrupted run still
 * returns the output gathered so far.
 */
#include "platform/command_output.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include "platform/process.h"

namespace zv::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often a stop request is looked at while nothing arrives.
constexpr std::chrono::milliseconds kSlice{50};

// Milliseconds to the deadline, at most one slice, never negative.
int wait_ms(Clock::time_point deadline) {
    // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on zero waits.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, kSlice.count()));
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

    // Checked before every wait: a request or the deadline ends the child's whole group.
    auto interrupted = [&]() -> bool {
        // The stop request is asked first, so it wins when the deadline has passed too.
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
        std::array<pollfd, 2> waiting{};
        nfds_t count = 0;
        std::array<size_t, 2> which{};
        for (size_t i = 0; i < pipes.size(); ++i) {
            if (pipes[i].valid()) {
                waiting[count] = {static_cast<int>(pipes[i].get()), POLLIN, 0};
                // Closed pipes are left out, so positions shift: once the output is closed,
                // waiting[0] is the error pipe and which[0] is 1.
                which[count++] = i;
            }
        }
        const int ready = poll(waiting.data(), count, wait_ms(deadline));
        if (ready < 0 && errno != EINTR)
            return Error{std::generic_category().message(errno)};
        // After a timeout or EINTR no entry is looked at, and the outer loop checks for
        // interruption again.
        for (nfds_t n = 0; ready > 0 && n < count; ++n) {
            // Any event leads to a read, not just POLLIN: a hang-up must reach the read that finds
            // the end and closes the pipe.
            if (waiting[n].revents == 0)
                continue;
            FileDescriptor& pipe = pipes[which[n]];
            auto got = pipe.read_some(buffer);
            if (!got || got.value() == 0) {
                pipe.close();
                continue;
            }
            if (which[n] == 0 && result.standard_output.size() < max_bytes) {
                // With max_bytes 10000 and 8192 held, a read of 4096 adds 1808; later reads are
                // discarded, but still empty the pipe.
                const size_t room = max_bytes - result.standard_output.size();
                result.standard_output.append(buffer.data(), std::min(room, got.value()));
            }
        }
    }
    // Closed pipes don't prove an exit, since a child can close its outputs and run on, so the
    // deadline and stop request still apply here.
    for (;;) {
        if (interrupted())
            return result;
        auto code = child.wait_for(std::chrono::milliseconds(wait_ms(deadline)));
        if (!code)
            return Error{code.error()};
        if (code.value()) {
            result.exit_code = *code.value();
            return result;
        }
    }
}

}  // namespace zv::platform
