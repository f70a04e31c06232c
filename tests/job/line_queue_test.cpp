#include "download/job/line_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    std::thread err(produce, std::move(producer), true);

    int next[2] = {0, 0};
    while (auto line = consumer.receive()) {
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
    LineConsumer::Received silent = consumer.receive_until(Clock::now());
    EXPECT_FALSE(silent.line.has_value());
    EXPECT_FALSE(silent.closed);

    ASSERT_TRUE(producer.send({true, "ligne"}));
    LineConsumer::Received line = consumer.receive_until(Clock::now());
    ASSERT_TRUE(line.line.has_value()) << "a waiting line comes even at the deadline";
    EXPECT_EQ(line.line->text, "ligne");
    EXPECT_FALSE(line.closed);

    std::thread late([ends = std::move(producer)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(ends.send({false, "plus tard"}));
    });
    LineConsumer::Received waited = consumer.receive_until(std::nullopt);
    ASSERT_TRUE(waited.line.has_value());
    EXPECT_EQ(waited.line->text, "plus tard");
    late.join();
    LineConsumer::Received closed = consumer.receive_until(Clock::now() + std::chrono::hours(1));
    EXPECT_FALSE(closed.line.has_value());
    EXPECT_TRUE(closed.closed);
}

TEST(LineQueue, StaysOpenWhileAnyProducerRemains) {
    auto [consumer, producer] = make_line_queue();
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

TEST(LineQueue, AWakeReachesAWaitingConsumerAfterTheLinesAndKeepsNothingOpen) {
    auto [consumer, producer] = make_line_queue();
    const LineWaker waker = consumer.waker();
    ASSERT_TRUE(producer.send({false, "avant"}));
    waker.wake();
    waker.wake();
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
