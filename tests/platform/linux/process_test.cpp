#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/child_output.h"
#include "support/poll.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

using namespace std::chrono_literals;

Command shell(std::string script) {
    return Command{"/bin/sh", {"-c", std::move(script)}, {}};
}

ChildProcess start_ok(const Command& command) {
    auto child = ChildProcess::start(command);
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
    if (!child.ok())
        std::abort();
    return std::move(child).value();
}

struct Finished {
    std::string out;
    std::string err;
    int code = -1;
};

Finished run(const Command& command) {
    ChildProcess child = start_ok(command);
    FileDescriptor err = child.take_stderr();
    std::string err_text;
    std::thread err_reader([&] { err_text = test::read_all(err); });
    std::string out_text = test::read_all(child.take_stdout());
    err_reader.join();
    auto code = child.wait();
    EXPECT_TRUE(code.ok());
    return {out_text, err_text, code.ok() ? code.value() : -1};
}

// The process group id of a process, from /proc.
long process_group_of(std::uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string state;
    long parent = 0, group = 0;
    fields >> state >> parent >> group;
    return group;
}

TEST(ChildProcess, PassesArgumentsVerbatimWithoutAShell) {
    Finished result = run(Command{
        "/usr/bin/printf", {"<%s>\\n", "two words", "'quoted'", "$HOME", "a;b|c", "-x", ""}, {}});
    EXPECT_EQ(result.out, "<two words>\n<'quoted'>\n<$HOME>\n<a;b|c>\n<-x>\n<>\n");
    EXPECT_EQ(result.code, 0);
}

TEST(ChildProcess, SeparatesStreamsAndReportsExitCodes) {
    struct Case {
        const char* script;
        int code;
    };
    const Case cases[] = {
        {"echo out; echo err >&2; exit 0", 0},
        {"echo out; echo err >&2; exit 3", 3},
        {"echo out; echo err >&2; kill -9 $$", 128 + 9},
        {"echo out; echo err >&2; kill -TERM $$", 128 + 15},
    };
    for (const Case& c : cases) {
        Finished result = run(shell(c.script));
        EXPECT_EQ(result.out, "out\n") << c.script;
        EXPECT_EQ(result.err, "err\n") << c.script;
        EXPECT_EQ(result.code, c.code) << c.script;
    }
}

TEST(ChildProcess, InheritsTheEnvironmentWithAdditionsReplacingValues) {
    test::ScopedEnv env;
    env.set("ZV_INHERITED", "kept").set("PYTHONIOENCODING", "latin-1");
    Finished result =
        run(Command{"/usr/bin/env", {}, {{"PYTHONIOENCODING", "utf-8"}, {"ZV_ADDED", "a=b"}}});
    std::multiset<std::string> lines;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    EXPECT_EQ(lines.count("ZV_INHERITED=kept"), 1u);
    EXPECT_EQ(lines.count("PYTHONIOENCODING=utf-8"), 1u);
    EXPECT_EQ(lines.count("PYTHONIOENCODING=latin-1"), 0u);
    EXPECT_EQ(lines.count("ZV_ADDED=a=b"), 1u);
}

TEST(ChildProcess, StartsWithNullInputInItsOwnGroupAndOnlyThreeDescriptors) {
    // A descriptor this process leaves inheritable, and another child's pipes, must not reach
    // the new child.
    test::TempDir dir;
    std::FILE* leaky = std::fopen((dir / "leaky").c_str(), "w");
    ASSERT_NE(leaky, nullptr);
    ChildProcess other = start_ok(shell("exec sleep 30"));

    ChildProcess child = start_ok(
        shell("readlink /proc/$$/fd/0; ls /proc/$$/fd; read line; echo read=$?; sleep 0.2"));
    const std::uint32_t pid = child.pid();
    EXPECT_TRUE(test::eventually([&] { return process_group_of(pid) == long(pid); }));
    std::string out = test::read_all(child.take_stdout());
    EXPECT_EQ(out, "/dev/null\n0\n1\n2\nread=1\n");
    EXPECT_EQ(child.wait().value(), 0);

    std::fclose(leaky);
    EXPECT_EQ(other.stop(100ms).value(), 128 + 15);
}

TEST(ChildProcess, StartFailureCarriesTheSystemError) {
    test::TempDir dir;
    test::write_file(dir / "not-executable", "#!/bin/sh\necho hi\n");
    test::write_file(dir / "no-interpreter", "#!/nonexistent/interpreter\n");
    std::filesystem::permissions(dir / "no-interpreter", std::filesystem::perms::owner_all);
    struct Case {
        std::filesystem::path program;
        std::string error;
    };
    const Case cases[] = {
        {dir / "missing", "No such file or directory"},
        {dir / "not-executable", "Permission denied"},
        {dir.path(), "Permission denied"},
        {dir / "no-interpreter", "No such file or directory"},
    };
    for (const Case& c : cases) {
        auto child = ChildProcess::start(Command{c.program, {}, {}});
        ASSERT_FALSE(child.ok()) << c.program;
        EXPECT_EQ(child.error(), c.error) << c.program;
    }
}

TEST(ChildProcess, StopEndsTheWholeGroupEvenWhenAMemberIgnoresTerm) {
    ChildProcess child =
        start_ok(shell("(trap '' TERM; echo $$ >/dev/null; exec sleep 60) & echo started; wait"));
    const std::uint32_t group = child.pid();
    FileDescriptor out = child.take_stdout();
    EXPECT_EQ(test::read_line(out), "started");
    auto code = child.stop(200ms);
    ASSERT_TRUE(code.ok());
    EXPECT_NE(code.value(), 0);
    EXPECT_TRUE(test::eventually([&] { return !process_tree_exists(group); }));
}

TEST(ChildProcess, EndProcessGroupFromAnotherThreadWakesTheWaiter) {
    ChildProcess child = start_ok(shell("sleep 60 & wait"));
    const std::uint32_t group = child.pid();
    std::thread stopper([group] { end_process_tree(group, 1s); });
    auto code = child.wait();
    stopper.join();
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code.value(), 128 + 15);
    EXPECT_TRUE(test::eventually([&] { return !process_tree_exists(group); }));
    // A group that is gone is left alone.
    end_process_tree(group, 1s);
}

TEST(ChildProcess, GoesWhenTheThreadThatStartedItEnds) {
    std::optional<ChildProcess> child;
    std::thread starter([&] { child.emplace(start_ok(Command{"/bin/sleep", {"60"}, {}})); });
    starter.join();
    ASSERT_TRUE(child.has_value());
    auto code = child->wait();
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code.value(), 128 + 15);
}

TEST(ChildProcess, DestructionKillsAndReapsAnUnwaitedChild) {
    std::uint32_t group = 0;
    {
        ChildProcess child = start_ok(shell("sleep 60 & sleep 60"));
        group = child.pid();
    }
    EXPECT_TRUE(test::eventually([&] { return !process_tree_exists(group); }));
}

}  // namespace
}  // namespace zv::platform
