/*
 * Runs read_output_lines against the real pipes of a small child program and checks the lines that
 * reach the queue. The bytes go from the child through one pipe to the reader, which cuts them at
 * line feeds, repairs invalid UTF-8, trims the end of each line and sends it on. The reader
 * returns when the pipe ends or when the queue refuses a line.
 */
#include "download/job/run/line_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "support/poll.h"
#include "support/stand_in.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

// The lines read_output_lines sends for a pipe that carries exactly `bytes`.
std::vector<std::string> lines_of(const std::string& bytes, bool from_stderr) {
    test::TempDir dir;
    const auto program = dir / test::program_file_name("writer");
    test::StandIn steps;
    test::write_stand_in(program, from_stderr ? steps.print_error(bytes) : steps.print(bytes));
    auto child = platform::ChildProcess::start(platform::Command{program, {}, {}});
    EXPECT_TRUE(child.ok());
    if (!child.ok())
        return {};
    auto [consumer, producer] = make_line_queue();
    // The reader runs on this thread, so all its lines are queued before the first receive; a case
    // must stay within the queue's bound or the send would wait for good. Moving the producer in
    // closes the queue when the reader returns, which ends the loop below.
    read_output_lines(from_stderr ? child.value().take_stderr() : child.value().take_stdout(),
                      from_stderr, std::move(producer));
    std::vector<std::string> lines;
    while (auto line = consumer.receive()) {
        EXPECT_EQ(line->from_stderr, from_stderr);
        lines.push_back(line->text);
    }
    EXPECT_EQ(child.value().wait().value(), 0);
    return lines;
}

TEST(ReadOutputLines, SplitsDecodesAndTrims) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Lines expected;
    };
    const std::string long_line(20000, 'x');
    const Case cases[] = {
        {"", {}},
        {"a\nb\n", {"a", "b"}},
        {"\n\n", {"", ""}},
        {"a\r\nlast without line feed", {"a", "last without line feed"}},
        {"x\ry\r\n", {"x\ry"}},
        {"__P__1|2|3|4|5 \t\v\f\r\n", {"__P__1|2|3|4|5"}},
        {"  lead stays\xC2\xA0\xE3\x80\x80\xE2\x80\xA9\n", {"  lead stays"}},
        {"bad\xFF\xFE"
         "end\n",
         {"bad\xEF\xBF\xBD\xEF\xBF\xBD"
          "end"}},
        {"\xE2\x82\n\xC3", {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
        {"Été 🎵\n", {"Été 🎵"}},
        {long_line + "\ntail", {long_line, "tail"}},
    };
    // Only the end of a line is trimmed, Unicode blanks included, so leading spaces and the inner
    // \r of "x\ry\r\n" stay. A character cut short by the line feed, as in "\xE2\x82\n", becomes
    // one replacement character and does not swallow the next line.
    for (const Case& c : cases) {
        EXPECT_EQ(lines_of(c.bytes, false), c.expected) << c.bytes.substr(0, 40);
        EXPECT_EQ(lines_of(c.bytes, true), c.expected) << c.bytes.substr(0, 40);
    }
}

TEST(ReadOutputLines, StopsWhenTheConsumerIsGoneThoughThePipeStaysOpen) {
    test::TempDir dir;
    const auto program = dir / test::program_file_name("writer");
    // The child sleeps with its pipe open, so the reader cannot return because the pipe ended:
    // only the refused send can stop it.
    test::write_stand_in(program, test::StandIn().print("one\ntwo\n").sleep_seconds(30));
    auto child = platform::ChildProcess::start(platform::Command{program, {}, {}});
    ASSERT_TRUE(child.ok());
    auto queue = make_line_queue();
    { LineConsumer gone = std::move(queue.consumer); }
    std::atomic<bool> returned = false;
    std::thread reader(
        [&, pipe = child.value().take_stdout(), producer = std::move(queue.producer)]() mutable {
            read_output_lines(std::move(pipe), false, std::move(producer));
            returned = true;
        });
    EXPECT_TRUE(test::eventually([&] { return returned.load(); }));
    reader.join();
    (void)child.value().stop(std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace zv::job
