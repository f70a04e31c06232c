#include "platform/command_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/process.h"
#include "support/poll.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

using namespace std::chrono_literals;

Command shell(std::string script) {
    return Command{"/bin/sh", {"-c", std::move(script)}, {}};
}

CommandOutput run_ok(const Command& command, std::chrono::milliseconds limit,
                     const std::function<bool()>& stop = {}, size_t max_bytes = 64 * 1024) {
    auto output = run_for_output(command, limit, stop, max_bytes);
    EXPECT_TRUE(output.ok()) << (output.ok() ? "" : output.error());
    return output.ok() ? std::move(output).value() : CommandOutput{};
}

// The process group the script wrote its shell's pid into `file` for: it leads that group.
std::uint32_t group_in(const std::filesystem::path& file) {
    return static_cast<std::uint32_t>(std::stoul(test::read_file(file)));
}

TEST(RunForOutput, KeepsStandardOutputAndTheExitCode) {
    struct Case {
        const char* script;
        size_t max_bytes;
        std::string out;
        int code;
    };
    const Case cases[] = {
        {"echo 2025.01.15; echo noise >&2; exit 3", 4096, "2025.01.15\n", 3},
        // Much more on standard error than a pipe holds: drained, so the child never blocks.
        {"head -c 1000000 /dev/zero >&2; echo done", 4096, "done\n", 0},
        {"head -c 100000 /dev/zero | tr '\\0' a", 10, "aaaaaaaaaa", 0},
        {"kill -9 $$", 4096, "", 137},
    };
    for (const Case& c : cases) {
        const CommandOutput output = run_ok(shell(c.script), 60s, {}, c.max_bytes);
        EXPECT_EQ(output.end, OutputEnd::Exited) << c.script;
        EXPECT_EQ(output.standard_output, c.out) << c.script;
        EXPECT_EQ(output.exit_code, c.code) << c.script;
    }
}

TEST(RunForOutput, EndsTheWholeGroupOfAChildThatOutlivesTheLimit) {
    test::TempDir dir;
    const std::string pid_file = (dir / "pid").string();
    struct Case {
        std::string script;
        const char* out;
    };
    const Case cases[] = {
        // Keeps its pipes open, with a grandchild holding them too. Its line is out before its pid.
        {"echo started; echo $$ > " + pid_file + "; sleep 30 & sleep 30", "started\n"},
        // Closes its pipes and goes on running.
        {"echo $$ > " + pid_file + "; exec >&- 2>&-; sleep 30", ""},
    };
    // On a busy machine the limit can pass before the shell has written its pid, and it would be
    // ended before it does. The stop question, asked before the limit is looked at, holds the
    // limit back until the pid is out (echo writes its line after making the file), and never
    // asks to stop.
    const auto until_the_pid_is_out = [&] {
        test::eventually([&] { return test::read_file(pid_file).ends_with('\n'); });
        return false;
    };
    for (const Case& c : cases) {
        std::filesystem::remove(pid_file);  // the first case's would open the gate at once
        const CommandOutput output = run_ok(shell(c.script), 300ms, until_the_pid_is_out);
        EXPECT_EQ(output.end, OutputEnd::TimedOut) << c.script;
        EXPECT_EQ(output.standard_output, c.out) << c.script;
        ASSERT_TRUE(test::read_file(pid_file).ends_with('\n')) << c.script;
        const std::uint32_t group = group_in(pid_file);
        EXPECT_TRUE(test::eventually([&] { return !process_tree_exists(group); })) << c.script;
    }
}

TEST(RunForOutput, StopsWhenAskedBeforeTheLimit) {
    test::TempDir dir;
    const auto marker = dir / "started";
    const std::string script =
        "echo $$ > " + (dir / "pid").string() + "; touch " + marker.string() + "; sleep 30";
    const CommandOutput output =
        run_ok(shell(script), 120s, [&] { return std::filesystem::exists(marker); });
    EXPECT_EQ(output.end, OutputEnd::Stopped);
    const std::uint32_t group = group_in(dir / "pid");
    EXPECT_TRUE(test::eventually([&] { return !process_tree_exists(group); }));
}

TEST(RunForOutput, ReportsAProgramThatCannotStart) {
    auto output = run_for_output({"/nonexistent/yt-dlp", {"--version"}, {}}, 10s, {});
    ASSERT_FALSE(output.ok());
    EXPECT_EQ(output.error(), "No such file or directory");
}

TEST(ChildProcessWaitFor, GivesNothingWhileTheChildRunsThenItsCode) {
    auto started = ChildProcess::start(shell("read line; exit 4"));
    ASSERT_TRUE(started.ok()) << started.error();
    ChildProcess child = std::move(started).value();
    // Its standard input is the null device, so `read` ends at once; a sleep would be slower.
    auto code = child.wait_for(60s);
    ASSERT_TRUE(code.ok()) << code.error();
    EXPECT_EQ(code.value(), 4);
    EXPECT_FALSE(child.wait_for(0ms).ok()) << "reaped once";

    auto sleeper = ChildProcess::start(shell("sleep 30"));
    ASSERT_TRUE(sleeper.ok()) << sleeper.error();
    auto still = sleeper.value().wait_for(20ms);
    ASSERT_TRUE(still.ok()) << still.error();
    EXPECT_FALSE(still.value().has_value());
    // The owner ends and reaps it.
}

}  // namespace
}  // namespace zv::platform
