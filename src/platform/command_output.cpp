#include "platform/command_output.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/pipe_reader.h"
#include "platform/process.h"

// The same on every system: the pipes are read as every child's are (see pipe_reader.h).
namespace zv::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often a stop request is looked at while nothing ends.
constexpr std::chrono::milliseconds kSlice{50};

// The time to the deadline, at most one slice, never negative.
std::chrono::milliseconds wait_slice(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::clamp(left, std::chrono::milliseconds(0), kSlice);
}

// What the two reader threads and the waiting caller share. The readers may outlive the call
// (a grandchild can hold a pipe open), so they own it together.
struct Collected {
    std::mutex mutex;
    std::condition_variable ended;
    std::string output;  // the first max_bytes bytes of standard output
    int open_pipes = 2;
};

// Starts the readers: standard output is kept up to `max_bytes`, standard error is drained only
// so that the child never blocks on a full pipe (and so is the output past the bound).
Status start_readers(ChildProcess& child, const std::shared_ptr<Collected>& collected,
                     std::size_t max_bytes) {
    const auto ended = [collected] {
        {
            std::lock_guard lock(collected->mutex);
            --collected->open_pipes;
        }
        collected->ended.notify_all();
    };
    const auto keep = [collected, max_bytes](std::string_view bytes) {
        std::lock_guard lock(collected->mutex);
        const std::size_t room = max_bytes - std::min(max_bytes, collected->output.size());
        collected->output.append(bytes.substr(0, room));
        return true;
    };
    if (Status out = read_on_a_thread(child.take_stdout(), keep, ended); !out)
        return out;
    return read_on_a_thread(
        child.take_stderr(), [](std::string_view) { return true; }, ended);
}

}  // namespace

Result<CommandOutput> run_for_output(const Command& command, std::chrono::milliseconds limit,
                                     const std::function<bool()>& stop_requested,
                                     std::size_t max_bytes) {
    auto started = ChildProcess::start(command);
    if (!started)
        return started.failure();
    ChildProcess child = std::move(started).value();
    const auto deadline = Clock::now() + limit;
    const auto collected = std::make_shared<Collected>();
    if (Status readers = start_readers(child, collected, max_bytes); !readers) {
        (void)child.stop();
        return readers.failure();
    }
    CommandOutput result;
    const auto output_so_far = [&] {
        std::lock_guard lock(collected->mutex);
        result.standard_output = collected->output;
        return result;
    };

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

    for (;;) {
        if (interrupted())
            return output_so_far();
        std::unique_lock lock(collected->mutex);
        if (collected->open_pipes == 0)
            break;
        collected->ended.wait_for(lock, wait_slice(deadline));
    }
    for (;;) {
        if (interrupted())
            return output_so_far();
        auto code = child.wait_for(wait_slice(deadline));
        if (!code)
            return code.failure();
        if (code.value()) {
            result.exit_code = *code.value();
            return output_so_far();
        }
    }
}

}  // namespace zv::platform
