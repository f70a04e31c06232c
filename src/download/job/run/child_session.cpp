/*
 * Merges the queue filled by a child's pipe readers and the watch on its exit into one blocking
 * call. The readers start first and take the pipes out of the child; only then does the session
 * take over the child and the consumer end. Each wait lasts until the nearer of the caller's
 * deadline and the watch's own, and only the caller's is reported as a deadline.
 */
#include "download/job/run/child_session.h"

#include <utility>

#include "download/job/run/line_reader.h"

namespace zv::job {
namespace {

// Starts one reader thread per pipe. Each owns its pipe and a producer end; the last producer
// end is moved into the second reader, so the queue closes once both readers are done.
Status start_readers(platform::ChildProcess& child, LineProducer producer,
                     const ThreadLauncher& launch) {
    Status out = launch([pipe = child.take_stdout(), ends = producer.clone()]() mutable {
        read_output_lines(std::move(pipe), false, std::move(ends));
    });
    if (!out)
        return out;
    return launch([pipe = child.take_stderr(), ends = std::move(producer)]() mutable {
        read_output_lines(std::move(pipe), true, std::move(ends));
    });
}

}  // namespace

std::optional<std::chrono::steady_clock::time_point> earliest(
    std::optional<std::chrono::steady_clock::time_point> a,
    std::optional<std::chrono::steady_clock::time_point> b) {
    return a && (!b || *a < *b) ? a : b;
}

Result<ChildSession> ChildSession::start(platform::ChildProcess child,
                                         const ThreadLauncher& launch) {
    LineQueue queue = make_line_queue();
    if (Status readers = start_readers(child, std::move(queue.producer), launch); !readers) {
        (void)child.stop();
        // When the second launch failed, the first reader already runs. Returning destroys the
        // consumer, after which that reader's sends return false.
        return readers.failure();
    }
    return ChildSession(std::move(child), std::move(queue.consumer), launch);
}

// The watch is built from the two members before it, so they must stay declared ahead of it.
ChildSession::ChildSession(platform::ChildProcess child, LineConsumer consumer,
                           const ThreadLauncher& launch)
    : child_(std::move(child)),
      consumer_(std::move(consumer)),
      exit_watch_(child_, consumer_, launch) {}

ChildSession::Event ChildSession::next(std::optional<Clock::time_point> deadline) {
    while (true) {
        const auto exit_deadline = exit_watch_.deadline();
        LineConsumer::Received received = consumer_.receive_until(earliest(deadline, exit_deadline));
        if (received.closed)
            return {Event::Kind::Ended, std::nullopt};
        if (received.woken) {
            exit_watch_.exited();
            continue;
        }
        if (received.line)
            return {Event::Kind::Line, std::move(received.line)};
        // Not closed, not woken and no line: the wait timed out. The exit deadline is tested
        // first, and a caller's deadline that has passed too is left for a later pass.
        const Clock::time_point now = Clock::now();
        if (exit_deadline && now >= *exit_deadline) {
            if (!exit_watch_.deadline_passed())
                return {Event::Kind::Ended, std::nullopt};
            continue;
        }
        if (deadline && now >= *deadline)
            return {Event::Kind::Deadline, std::nullopt};
    }
}

}  // namespace zv::job
