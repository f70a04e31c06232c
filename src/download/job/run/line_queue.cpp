#include "download/job/run/line_queue.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "download/job/run/progress_parser.h"
#include "download/job/run/ytdlp_protocol.h"

namespace zv::job {

namespace detail {
struct LineQueueState {
    std::mutex mutex;
    std::condition_variable arrived;
    std::condition_variable room;  // the consumer took the queued lines, or went
    std::deque<OutputLine> lines;
    std::size_t kept_lines = 0;  // of `lines`, those no newer line may replace
    bool back_replaceable = false;  // the last of `lines` is a progress line a newer one replaces
    std::optional<double> last_downloaded;  // of the last progress line sent
    int producers = 0;
    bool consumer_gone = false;
    bool woken = false;
};
}  // namespace detail

bool is_progress_line(const OutputLine& line) {
    return line.text.starts_with(PROGRESS_MARKER);
}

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
        drop();
        state_ = std::move(other.state_);
    }
    return *this;
}

LineProducer::~LineProducer() {
    drop();
}

void LineProducer::drop() {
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
    const bool progress = is_progress_line(line);
    // A stream's last line (all its bytes in) and the next stream's first (fewer bytes than the
    // line before) stay whatever follows them: the worker tells the streams apart by them, also
    // when it falls behind and no other line stands between two streams.
    bool replaceable = false;
    std::optional<double> downloaded;
    if (progress) {
        const std::optional<ProgressSample> sample =
            parse_progress_sample(std::string_view(line.text).substr(PROGRESS_MARKER.size()));
        downloaded = sample ? sample->downloaded : std::nullopt;
        const bool complete = downloaded && sample->total && *downloaded >= *sample->total;
        replaceable = !complete;
    }
    {
        std::unique_lock lock(state_->mutex);
        detail::LineQueueState& queue = *state_;
        const bool starts_stream =
            downloaded && queue.last_downloaded && *downloaded < *queue.last_downloaded;
        if (progress)
            queue.last_downloaded = downloaded;
        if (progress && !starts_stream) {
            // Only a progress line directly behind is replaced: one before a title, file or error
            // line stays, so the worker still sees where one stream ended and the next began.
            if (!queue.consumer_gone && !queue.lines.empty() && queue.back_replaceable) {
                queue.lines.back() = std::move(line);
                queue.back_replaceable = replaceable;
                if (!replaceable)
                    ++queue.kept_lines;
                return true;  // the consumer was woken for the line replaced
            }
        }
        replaceable = replaceable && !starts_stream;
        if (!replaceable) {
            queue.room.wait(
                lock, [&] { return queue.consumer_gone || queue.kept_lines < MAX_PENDING_LINES; });
            ++queue.kept_lines;
        }
        if (queue.consumer_gone)
            return false;
        queue.lines.push_back(std::move(line));
        queue.back_replaceable = progress && replaceable;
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
    {
        std::lock_guard lock(state_->mutex);
        state_->consumer_gone = true;
        state_->lines.clear();
    }
    state_->room.notify_all();
}

std::optional<OutputLine> LineConsumer::receive() {
    for (;;) {
        Received next = receive_until(std::nullopt);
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
        if (state_->lines.empty() && std::exchange(state_->woken, false))
            return {std::nullopt, false, true};
        batch_.swap(state_->lines);
        state_->kept_lines = 0;
        lock.unlock();
        state_->room.notify_all();
    }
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
    return LineQueue{LineConsumer(state), LineProducer(state)};
}

}  // namespace zv::job
