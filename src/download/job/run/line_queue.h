#pragma once
// The bounded first-in first-out queue between a job's two reader threads and its worker. A
// child may print faster than the worker handles lines, for ever, so the queue holds at most
// MAX_PENDING_LINES lines that are not progress lines, and of progress lines that follow each
// other only the newest: the worker shows just the last one, and every other line keeps its
// place. The consumer blocks until a line arrives or the queue has closed, which happens once
// every producer end is gone and every line was received.
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

#include "download/job/run/output_line.h"

namespace zv::job {

// Lines that are not progress lines, queued and not yet taken by the consumer, at most. A line is
// bounded too (MAX_LINE_BYTES), so the queue and the consumer's last batch hold at most some
// 130 lines of at most that size, whatever the child prints.
inline constexpr std::size_t MAX_PENDING_LINES = 32;

// Any thread. Whether `line` is a progress line, which a newer one directly behind it replaces.
bool is_progress_line(const OutputLine& line);

namespace detail {
struct LineQueueState;
}

// Wakes the consumer without a line, for news that is not the child's output. It is no producer
// end: it never keeps the queue open. Copies share the queue.
class LineWaker {
  public:
    explicit LineWaker(std::shared_ptr<detail::LineQueueState> state);
    // Any thread. The consumer's next receive_until that finds no line waiting returns `woken`;
    // wakes that come before it has seen one count once. Does nothing once the consumer is gone.
    void wake() const;

  private:
    std::shared_ptr<detail::LineQueueState> state_;
};

// One producer end. Move-only; clone() makes another end of the same queue.
class LineProducer {
  public:
    explicit LineProducer(std::shared_ptr<detail::LineQueueState> state);
    LineProducer(LineProducer&&) noexcept = default;
    LineProducer& operator=(LineProducer&& other) noexcept;
    LineProducer(const LineProducer&) = delete;
    LineProducer& operator=(const LineProducer&) = delete;
    ~LineProducer();

    // Reader thread. Queues `line`; false (and the line dropped) when the consumer end is gone.
    // A progress line replaces the last queued line when that is a progress line not yet taken.
    // Any other line waits while MAX_PENDING_LINES such lines are queued, until the consumer takes
    // them or goes: the reader then reads no more, and the child waits on its full pipe.
    bool send(OutputLine line);
    LineProducer clone() const;

  private:
    void drop();
    std::shared_ptr<detail::LineQueueState> state_;
};

// The one consumer end. Move-only; when it goes, producers' sends start failing, waiting ones
// too.
class LineConsumer {
  public:
    explicit LineConsumer(std::shared_ptr<detail::LineQueueState> state);
    LineConsumer(LineConsumer&&) noexcept = default;
    LineConsumer& operator=(LineConsumer&& other) noexcept;
    LineConsumer(const LineConsumer&) = delete;
    LineConsumer& operator=(const LineConsumer&) = delete;
    ~LineConsumer();

    // Blocks until the next line in sending order; nothing once the queue has closed. Wakes are
    // passed over.
    std::optional<OutputLine> receive();

    struct Received {
        std::optional<OutputLine> line;  // nothing when the queue closed or the time was up
        bool closed = false;
        bool woken = false;  // a LineWaker's wake, with no line
    };
    // As receive(), but gives up at `deadline` when no line came by then; without a deadline it
    // waits as receive() does.
    Received receive_until(std::optional<std::chrono::steady_clock::time_point> deadline);

    LineWaker waker() const;

  private:
    void drop();
    std::optional<OutputLine> take_from_batch();
    std::shared_ptr<detail::LineQueueState> state_;
    std::deque<OutputLine> batch_;  // lines taken from the queue in one locked step
};

struct LineQueue {
    LineConsumer consumer;
    LineProducer producer;
};

LineQueue make_line_queue();

}  // namespace zv::job
