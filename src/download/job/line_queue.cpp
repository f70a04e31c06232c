/*
 * Carries output lines from several producer ends to one consumer through a shared state under one
 * mutex. The count of live producer ends decides when the queue is closed: after the last one is
 * dropped, the consumer still drains what is left, then sees the end. The consumer swaps all
 * waiting lines into its own batch, so it takes the lock once per batch. A waker can interrupt its
 * wait without sending a line.
 */
#include "download/job/line_queue.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace zv::job {

namespace detail {
struct LineQueueState {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<OutputLine> lines;
    int producers = 0;
    bool consumer_gone = false;
    // Stays set until a receive finds no line waiting, so a wake sent before the wait begins is
    // not lost.
    bool woken = false;
};
}  // namespace detail

LineWaker::LineWaker(std::shared_ptr<detail::LineQueueState> state) : state_(std::move(state)) {}

void LineWaker::wake() const {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->consumer_gone)
            return;
        state_->woken = true;
    }
    state_->arrived.notify_one();
}

LineProducer::LineProducer(std::shared_ptr<detail::LineQueueState> state)
    : state_(std::move(state)) {
    std::lock_guard lock(state_->mutex);
    ++state_->producers;
}

LineProducer& LineProducer::operator=(LineProducer&& other) noexcept {
    if (this != &other) {
        // The end held so far is given up first: left in the count, it would keep the queue open
        // for ever.
        drop();
        state_ = std::move(other.state_);
    }
    return *this;
}

LineProducer::~LineProducer() {
    drop();
}

void LineProducer::drop() {
    // An end emptied by a move holds no state and must not lower the count a second time.
    if (!state_)
        return;
    bool closed = false;
    {
        std::lock_guard lock(state_->mutex);
        closed = --state_->producers == 0;
    }
    if (closed)
        state_->arrived.notify_all();
    state_.reset();
}

bool LineProducer::send(OutputLine line) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->consumer_gone)
            return false;
        state_->lines.push_back(std::move(line));
    }
    state_->arrived.notify_one();
    return true;
}

LineProducer LineProducer::clone() const {
    return LineProducer(state_);
}

LineConsumer::LineConsumer(std::shared_ptr<detail::LineQueueState> state)
    : state_(std::move(state)) {}

LineConsumer& LineConsumer::operator=(LineConsumer&& other) noexcept {
    if (this != &other) {
        drop();
        state_ = std::move(other.state_);
        batch_ = std::move(other.batch_);
    }
    return *this;
}

LineConsumer::~LineConsumer() {
    drop();
}

void LineConsumer::drop() {
    if (!state_)
        return;
    std::lock_guard lock(state_->mutex);
    state_->consumer_gone = true;
    state_->lines.clear();
}

std::optional<OutputLine> LineConsumer::receive() {
    for (;;) {
        Received next = receive_until(std::nullopt);
        // A wake is neither a line nor the end, so the wait starts over; an empty result from here
        // means closed.
        if (!next.woken)
            return std::move(next.line);
    }
}

LineConsumer::Received LineConsumer::receive_until(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (batch_.empty()) {
        std::unique_lock lock(state_->mutex);
        const auto ready = [&] {
            return !state_->lines.empty() || state_->producers == 0 || state_->woken;
        };
        if (!deadline) {
            state_->arrived.wait(lock, ready);
        } else if (!state_->arrived.wait_until(lock, *deadline, ready)) {
            return {};
        }
        // Lines go before a wake: with two queued and the flag set, two calls return them and the
        // third reports the wake.
        if (state_->lines.empty() && std::exchange(state_->woken, false))
            return {std::nullopt, false, true};
        batch_.swap(state_->lines);
    }
    // Still empty after the wait, with no wake pending: no producer is left.
    if (batch_.empty())
        return {std::nullopt, true};
    return {take_from_batch(), false};
}

LineWaker LineConsumer::waker() const {
    return LineWaker(state_);
}

std::optional<OutputLine> LineConsumer::take_from_batch() {
    OutputLine line = std::move(batch_.front());
    batch_.pop_front();
    return line;
}

LineQueue make_line_queue() {
    auto state = std::make_shared<detail::LineQueueState>();
    // The producer counts itself here, so a receive before any line waits instead of finding the
    // queue closed.
    return LineQueue{LineConsumer(state), LineProducer(state)};
}

}  // namespace zv::job
