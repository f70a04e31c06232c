/*
 * Exercises the queue that carries output lines from several producer threads to one consumer. A
 * producer sends, the consumer receives with or without a deadline, and the queue closes once the
 * last producer is destroyed, which is why the tests move producers into inner scopes or into
 * threads. Progress lines that follow each other collapse into the newest, while other lines are
 * bounded in number and make a sender wait. Losing the consumer turns a send into a refusal, and a
 * waker can end a wait without sending a line.
 */
#include "download/job/run/line_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace zv::job {
namespace {

TEST(LineQueue, DeliversBothProducersInOrderAndClosesAfterTheLast) {
    constexpr int kLines = 5000;
    auto [consumer, producer] = make_line_queue();
    auto produce = [](LineProducer ends, bool from_stderr) {
        for (int i = 0; i < kLines; ++i)
            ASSERT_TRUE(ends.send({from_stderr, std::to_string(i)}));
    };
    std::thread out(produce, producer.clone(), false);
    // The original producer is moved, not cloned, into the second thread. Were it kept here, the
    // queue would stay open after both threads ended and the receive loop below would never
    // finish.
    std::thread err(produce, std::move(producer), true);

    int next[2] = {0, 0};
    while (auto line = consumer.receive()) {
        // Each source has its own counter, because the two threads may interleave in any way and
        // only the order within one source is fixed. Receiving out 0, err 0, err 1, out 1 passes;
        // out 1 before out 0 fails.
        int& expected = next[line->from_stderr ? 1 : 0];
        ASSERT_EQ(line->text, std::to_string(expected));
        ++expected;
    }
    out.join();
    err.join();
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
    EXPECT_FALSE(consumer.receive().has_value()) << "a closed queue stays closed";
}

TEST(LineQueue, ATimedReceiveTellsSilenceFromALineAndFromTheClose) {
    using Clock = std::chrono::steady_clock;
    auto [consumer, producer] = make_line_queue();
    // The deadline has already passed, so the call returns at once, and the result must say
    // silence, not close, while the producer still lives.
    LineConsumer::Received silent = consumer.receive_until(Clock::now());
    EXPECT_FALSE(silent.line.has_value());
    EXPECT_FALSE(silent.closed);

    ASSERT_TRUE(producer.send({true, "ligne"}));
    LineConsumer::Received line = consumer.receive_until(Clock::now());
    ASSERT_TRUE(line.line.has_value()) << "a waiting line comes even at the deadline";
    EXPECT_EQ(line.line->text, "ligne");
    EXPECT_FALSE(line.closed);

    // The line is sent only once the receiver has begun its untimed receive, so that it comes
    // while the receiver waits or just before; either way the receive gives it.
    std::promise<void> receiving;
    // Written by the receiver thread and read here only after its join, so it needs no lock.
    LineConsumer::Received waited;
    std::thread receiver([&] {
        receiving.set_value();
        waited = consumer.receive_until(std::nullopt);
    });
    receiving.get_future().wait();
    {
        // Moved into this scope so that it is destroyed right after the send. The queue then
        // closes behind the line, and the line must still come out first.
        LineProducer ends = std::move(producer);
        EXPECT_TRUE(ends.send({false, "plus tard"}));
    }
    receiver.join();
    ASSERT_TRUE(waited.line.has_value());
    EXPECT_EQ(waited.line->text, "plus tard");
    // A closed queue must answer straight away. The hour makes a receive that waits for its
    // deadline instead show up as a hang.
    LineConsumer::Received closed = consumer.receive_until(Clock::now() + std::chrono::hours(1));
    EXPECT_FALSE(closed.line.has_value());
    EXPECT_TRUE(closed.closed);
}

TEST(LineQueue, StaysOpenWhileAnyProducerRemains) {
    auto [consumer, producer] = make_line_queue();
    // A clone holds the queue open by itself, so dropping the producer it came from must not end
    // the worker's receive.
    LineProducer second = producer.clone();
    { LineProducer dropped = std::move(producer); }
    std::atomic<bool> received_end = false;
    std::thread worker([&] {
        auto first = consumer.receive();
        EXPECT_TRUE(first.has_value());
        EXPECT_FALSE(consumer.receive().has_value());
        received_end = true;
    });
    ASSERT_TRUE(second.send({true, "late"}));
    { LineProducer last = std::move(second); }
    worker.join();
    EXPECT_TRUE(received_end);
}

TEST(LineQueue, SendFailsOnceTheConsumerIsGone) {
    auto queue = make_line_queue();
    LineProducer producer = std::move(queue.producer);
    EXPECT_TRUE(producer.send({false, "kept"}));
    { LineConsumer gone = std::move(queue.consumer); }
    EXPECT_FALSE(producer.send({false, "dropped"}));
}

// The texts a consumer receives until the queue closes.
std::vector<std::string> drain(LineConsumer& consumer) {
    std::vector<std::string> texts;
    while (auto line = consumer.receive())
        texts.push_back(line->text);
    return texts;
}

TEST(LineQueue, KeepsOnlyTheNewestOfProgressLinesInARow) {
    using Texts = std::vector<std::string>;
    struct Case {
        std::vector<OutputLine> sent;
        Texts received;
    };
    const OutputLine p1{false, "__P__1|9|NA|NA|NA"}, p2{false, "__P__2|9|NA|NA|NA"},
        p3{true, "__P__3|9|NA|NA|NA"};
    const OutputLine title{false, R"(__T__"a")"}, file{false, R"(__F__"/a")"},
        error{true, "ERROR: x"};
    // A progress line replaces the one just before it, whichever pipe each came from. In the
    // second case p1 stays because the title follows it, p2 gives way to p3 though p3 is from
    // stderr, and the last p1 stands alone after the error. The marker must open the line exactly:
    // "__P_2" and " __P__3" are ordinary lines and also break a run.
    const Case cases[] = {
        {{p1, p2, p3}, {p3.text}},
        {{p1, title, p2, p3, error, p1}, {p1.text, title.text, p3.text, error.text, p1.text}},
        {{title, title, file, error, error},
         {title.text, title.text, file.text, error.text, error.text}},
        {{p1, {false, "__P_2"}, {false, " __P__3"}, p2}, {p1.text, "__P_2", " __P__3", p2.text}},
        // A worker behind still sees a stream's last line and the next stream's first.
        {{{false, "__P__10|100|NA|NA|NA"},
          {false, "__P__100|100|NA|NA|NA"},
          {false, "__P__5|50|NA|NA|NA"},
          {false, "__P__20|50|NA|NA|NA"},
          {false, "__P__40|50|NA|NA|NA"}},
         {"__P__100|100|NA|NA|NA", "__P__5|50|NA|NA|NA", "__P__40|50|NA|NA|NA"}},
    };
    for (const Case& c : cases) {
        auto [consumer, producer] = make_line_queue();
        // Everything is sent before the first receive. A consumer taking lines meanwhile could
        // remove a progress line before its successor arrived, and the result would vary.
        for (const OutputLine& line : c.sent)
            ASSERT_TRUE(producer.send(line));
        { LineProducer last = std::move(producer); }
        EXPECT_EQ(drain(consumer), c.received) << ::testing::PrintToString(c.received);
    }
}

TEST(LineQueue, AProgressLineAlreadyTakenIsNotReplaced) {
    auto [consumer, producer] = make_line_queue();
    ASSERT_TRUE(producer.send({false, "__P__1"}));
    EXPECT_EQ(consumer.receive()->text, "__P__1");
    // The first line has left the queue, so this one is queued anew, and the third then replaces
    // it.
    ASSERT_TRUE(producer.send({false, "__P__2"}));
    ASSERT_TRUE(producer.send({false, "__P__3"}));
    { LineProducer last = std::move(producer); }
    EXPECT_EQ(drain(consumer), std::vector<std::string>{"__P__3"});
}

// Fills the queue with lines that are not progress lines, up to its bound.
void fill(LineProducer& producer) {
    for (std::size_t i = 0; i < MAX_PENDING_LINES; ++i)
        ASSERT_TRUE(producer.send({true, "ERROR: " + std::to_string(i)}));
}

TEST(LineQueue, ALineBeyondTheBoundWaitsUntilTheConsumerTakesTheQueue) {
    auto [consumer, producer] = make_line_queue();
    fill(producer);
    ASSERT_TRUE(producer.send({false, "__P__1"})) << "a progress line never waits";
    std::atomic<bool> sent = false;
    std::thread late([&] {
        EXPECT_TRUE(producer.send({true, "late"}));
        sent = true;
        // The producer ends with the thread, after its line is in, so the queue closes behind
        // "late".
        LineProducer last = std::move(producer);
    });
    EXPECT_FALSE(sent.load());
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < MAX_PENDING_LINES; ++i)
        expected.push_back("ERROR: " + std::to_string(i));
    expected.push_back("__P__1");
    expected.push_back("late");
    // Draining comes before the join: the late sender may be waiting for room, and joining it
    // first would leave both threads waiting for each other.
    EXPECT_EQ(drain(consumer), expected) << "nothing lost, nothing out of order";
    late.join();
}

TEST(LineQueue, AWaitingLineIsRefusedOnceTheConsumerGoes) {
    auto queue = make_line_queue();
    LineProducer producer = std::move(queue.producer);
    fill(producer);
    std::atomic<bool> refused = false;
    // Whether the thread is already waiting when the consumer goes or only then reaches its send,
    // the answer must be a refusal; a wait left asleep would hang the join.
    std::thread late([&] { refused = !producer.send({true, "late"}); });
    { LineConsumer gone = std::move(queue.consumer); }
    late.join();
    EXPECT_TRUE(refused);
}

TEST(LineQueue, AWakeReachesAWaitingConsumerAfterTheLinesAndKeepsNothingOpen) {
    auto [consumer, producer] = make_line_queue();
    const LineWaker waker = consumer.waker();
    ASSERT_TRUE(producer.send({false, "avant"}));
    waker.wake();
    waker.wake();
    // The line comes out first and is not marked as woken; the wake is kept for the next receive.
    LineConsumer::Received line = consumer.receive_until(std::nullopt);
    ASSERT_TRUE(line.line.has_value());
    EXPECT_EQ(line.line->text, "avant");
    EXPECT_FALSE(line.woken);
    LineConsumer::Received woken = consumer.receive_until(std::nullopt);
    EXPECT_TRUE(woken.woken);
    EXPECT_FALSE(woken.line.has_value());
    EXPECT_FALSE(woken.closed);

    // A wake from another thread ends a wait that has no deadline.
    std::thread other([waker] { waker.wake(); });
    // The wake may land before this receive begins or during it. Since a wake is kept until it is
    // received, either order ends the wait.
    EXPECT_TRUE(consumer.receive_until(std::nullopt).woken);
    other.join();

    // receive() passes over a wake to the close, which the waker does not hold off.
    waker.wake();
    { LineProducer last = std::move(producer); }
    EXPECT_FALSE(consumer.receive().has_value());
    EXPECT_TRUE(consumer.receive_until(std::nullopt).closed);
}

}  // namespace
}  // namespace zv::job
