/*
 * Runs real programs through ChildProcess and checks what they are given, how they end and what
 * they leave behind. A Command is started, its pipes are taken and read, and wait, wait_for or
 * stop then gives the exit code, where death by a signal counts as 128 plus the signal's number.
 * The later tests turn on the process group, whose id is the child's pid: no member may outlive a
 * stop, the object's destruction or the death of the owning program. What the kernel finishes in
 * its own time is polled with test::eventually.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "support/child_output.h"
#include "support/poll.h"
#include "support/process_table.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zv::platform {
namespace {

using namespace std::chrono_literals;

Command shell(std::string script) {
    return Command{"/bin/sh", {"-c", std::move(script)}, {}};
}

// Stops the whole test program when the start fails, since there is no child to return and gtest's
// ASSERT macros cannot be used in a function that returns a value.
ChildProcess start_ok(const Command& command) {
    auto child = ChildProcess::start(command);
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
    if (!child.ok())
        std::abort();
    return std::move(child).value();
}

// A code of -1 means that waiting failed; no exit code or signal gives that number.
struct Finished {
    std::string out;
    std::string err;
    int code = -1;
};

Finished run(const Command& command) {
    ChildProcess child = start_ok(command);
    FileDescriptor err = child.take_stderr();
    std::string err_text;
    // Both pipes are emptied at the same time. Read one after the other, a child that fills the
    // second pipe would block on it and never close the first.
    std::thread err_reader([&] { err_text = test::read_all(err); });
    std::string out_text = test::read_all(child.take_stdout());
    err_reader.join();
    // Waiting comes after both streams have ended: a child blocked on a full pipe would never
    // exit.
    auto code = child.wait();
    EXPECT_TRUE(code.ok());
    return {out_text, err_text, code.ok() ? code.value() : -1};
}

// The process group id of a process, from /proc; -1 when it is gone.
long process_group_of(std::uint32_t pid) {
    const auto entry = test::process(static_cast<int>(pid));
    return entry ? entry->group : -1;
}

TEST(ChildProcess, PassesArgumentsVerbatimWithoutAShell) {
    // printf uses its format again for each argument left, so every argument gives one line; the
    // final "<>" proves that an empty argument is passed and not dropped.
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
    // SIGKILL gives 128 + 9 = 137 and SIGTERM 128 + 15 = 143, as a shell would report them. Output
    // written before the signal must still arrive.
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
    // A multiset keeps repeated lines, so a variable handed over twice would show as a count of 2.
    std::multiset<std::string> lines;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    EXPECT_EQ(lines.count("ZV_INHERITED=kept"), 1u);
    EXPECT_EQ(lines.count("PYTHONIOENCODING=utf-8"), 1u);
    EXPECT_EQ(lines.count("PYTHONIOENCODING=latin-1"), 0u);
    EXPECT_EQ(lines.count("ZV_ADDED=a=b"), 1u);
}

// A working folder given is where the child starts, and one that is missing fails the start
// with the system's words; none given leaves the parent's.
TEST(ChildProcess, StartsInTheWorkingFolderGiven) {
    const test::TempDir folder("zv-work");
    Command command = shell("pwd");
    command.working_folder = folder.path();
    EXPECT_EQ(run(command).out, folder.path().string() + "\n");
    EXPECT_EQ(run(shell("pwd")).out, std::filesystem::current_path().string() + "\n");
    command.working_folder = folder / "missing";
    auto missing = ChildProcess::start(command);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), std::system_category().message(ENOENT));
}

TEST(ChildProcess, StartsWithNullInputInItsOwnGroupAndOnlyThreeDescriptors) {
    // A descriptor this process leaves inheritable, and another child's pipes, must not reach
    // the new child.
    test::TempDir dir;
    // Opened without close-on-exec, so a plain fork and exec would hand this descriptor on.
    std::FILE* leaky = std::fopen((dir / "leaky").c_str(), "w");
    ASSERT_NE(leaky, nullptr);
    ChildProcess other = start_ok(shell("exec sleep 30"));

    // $$ is the shell, so the descriptor that ls opens for itself is not listed. read meets the
    // end of /dev/null at once and returns 1, and the last sleep keeps the shell there while its
    // group is looked up.
    ChildProcess child = start_ok(
        shell("readlink /proc/$$/fd/0; ls /proc/$$/fd; read line; echo read=$?; sleep 0.2"));
    const std::uint32_t pid = child.pid();
    EXPECT_TRUE(test::eventually([&] { return process_group_of(pid) == long(pid); }));
    std::string out = test::read_all(child.take_stdout());
    EXPECT_EQ(out, "/dev/null\n0\n1\n2\nread=1\n");
    EXPECT_EQ(child.wait().value(), 0);

    std::fclose(leaky);
    // exec put sleep in the shell's place, so SIGTERM reaches sleep directly and ends it, giving
    // 143.
    EXPECT_EQ(other.stop(100ms).value(), 128 + 15);
}

TEST(ChildProcess, StartFailureCarriesTheSystemError) {
    test::TempDir dir;
    test::write_file(dir / "not-executable", "#!/bin/sh\necho hi\n");
    test::write_file(dir / "no-interpreter", "#!/nonexistent/interpreter\n");
    // With the right to execute, the start gets as far as looking for the interpreter; the "No
    // such file" text then speaks of the interpreter, not of the script, which exists.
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
    // An ignored signal stays ignored across exec, so this sleep outlives SIGTERM and only SIGKILL
    // ends it.
    ChildProcess child =
        start_ok(shell("(trap '' TERM; echo $$ >/dev/null; exec sleep 60) & echo started; wait"));
    const std::uint32_t group = child.pid();
    FileDescriptor out = child.take_stdout();
    EXPECT_EQ(test::read_line(out), "started");
    auto code = child.stop(200ms);
    ASSERT_TRUE(code.ok());
    EXPECT_NE(code.value(), 0);
    // Polled because the background sleep is no direct child of this process: another process
    // reaps it, perhaps a moment after stop returns.
    EXPECT_TRUE(test::eventually([&] { return !process_tree_exists(group); }));
}

TEST(ChildProcess, EndProcessGroupFromAnotherThreadWakesTheWaiter) {
    ChildProcess child = start_ok(shell("sleep 60 & wait"));
    const std::uint32_t group = child.pid();
    // The thread gets only the group's number, never the ChildProcess, which the waiting thread is
    // using.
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
    // The child is bound to the thread that starts it, not to the process or to the object, both
    // of which live on here. A program must therefore start its children from a thread that lasts
    // as long as they do.
    std::thread starter([&] { child.emplace(start_ok(Command{"/bin/sleep", {"60"}, {}})); });
    starter.join();
    ASSERT_TRUE(child.has_value());
    // Nobody calls stop: the 143 below comes from the thread's end alone, long before the 60
    // seconds are over.
    auto code = child->wait();
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(code.value(), 128 + 15);
}

TEST(ChildProcess, DestructionKillsAndReapsAnUnwaitedChild) {
    std::uint32_t group = 0;
    {
        ChildProcess child = start_ok(shell("sleep 60 & sleep 60"));
        // Kept outside the block because the object that knows the number is destroyed at its end.
        group = child.pid();
    }
    EXPECT_TRUE(test::eventually([&] { return !process_tree_exists(group); }));
}

TEST(ChildProcess, TreeEndsWhenTheProgramOwningTheChildIsKilled) {
    // The owner dies of SIGKILL while its child has a grandchild, as a crashing program leaves
    // yt-dlp and the ffmpeg it started. Each script prints the grandchild's process id.
    struct Case {
        const char* tree;
        const char* script;
    };
    const Case cases[] = {
        {"a grandchild", "sleep 60 & echo $!; wait"},
        {"a grandchild that ignores SIGTERM", "(trap '' TERM; exec sleep 60) & echo $!; wait"},
        {"a child and grandchild that ignore SIGTERM", "trap '' TERM; sleep 60 & echo $!; wait"},
    };
    for (const Case& c : cases) {
        // The helper program runs the command it is given as its own child and then dies of
        // SIGKILL, so no destructor or handler of its own can clean up.
        ChildProcess owner = start_ok(Command{ZV_CRASH_WITH_CHILD, {"/bin/sh", "-c", c.script}, {}});
        FileDescriptor out = owner.take_stdout();
        // Read line by line, not to the end: the sleeping grandchild holds the same pipe open, so
        // its end would not come before that process is gone. The child's id comes first, then the
        // one the script prints.
        const std::string child = test::read_line(out);
        const std::string grandchild = test::read_line(out);
        ASSERT_FALSE(child.empty()) << c.tree;
        ASSERT_FALSE(grandchild.empty()) << c.tree;
        EXPECT_EQ(owner.wait().value(), 128 + 9) << c.tree;
        // The limit starts from kStopGrace because processes that ignore SIGTERM are given that
        // long before they are killed.
        EXPECT_TRUE(test::eventually(
            [&] {
                return !test::is_running(std::stoi(child)) &&
                       !test::is_running(std::stoi(grandchild));
            },
            kStopGrace + 10s))
            << c.tree << " left running";
    }
}

TEST(ChildProcess, GuardHoldsOnlyItsPipeStaysOutOfTheGroupAndGoesWithTheChild) {
    // However the owner is done with its child, the guard goes with it.
    struct Case {
        const char* ending;
        const char* script;
        // Takes the optional itself, not the child, so that the destruction row can empty it.
        std::function<void(std::optional<ChildProcess>&)> end;
    };
    const Case cases[] = {
        {"wait", "sleep 0.2 & wait", [](auto& child) { EXPECT_EQ(child->wait().value(), 0); }},
        {"wait_for", "sleep 0.2 & wait",
         [](auto& child) { EXPECT_EQ(child->wait_for(30s).value(), std::optional<int>(0)); }},
        {"stop", "sleep 60 & wait",
         [](auto& child) { EXPECT_EQ(child->stop(100ms).value(), 128 + 15); }},
        {"destruction", "sleep 60 & wait", [](auto& child) { child.reset(); }},
    };
    const int self = test::own_pid();
    for (const Case& c : cases) {
        std::optional<ChildProcess> child = start_ok(shell(c.script));
        const std::uint32_t group = child->pid();
        std::vector<int> others;
        // The guard is found by elimination, as the one direct child of this process that is not
        // the child just started. A process left over from an earlier row would make the count
        // wrong.
        for (const test::ProcessEntry& entry : test::processes()) {
            if (entry.parent == self && entry.pid != static_cast<int>(group))
                others.push_back(entry.pid);
        }
        ASSERT_EQ(others.size(), 1u) << "no guard beside the child";
        const int guard = others.front();
        // Anything more would keep another child's pipe, or this program's files, open.
        std::vector<std::string> descriptors;
        for (const auto& entry : std::filesystem::directory_iterator(
                 "/proc/" + std::to_string(guard) + "/fd")) {
            descriptors.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(descriptors, std::vector<std::string>{"0"}) << c.ending;
        // Neither the child's group, which the guard ends, nor this program's, which a
        // terminal's Ctrl-C reaches.
        EXPECT_EQ(process_group_of(guard), guard) << c.ending;

        c.end(child);
        // Looked at once, without polling: the guard has to be gone when the ending call returns,
        // while the group may take a moment longer.
        EXPECT_FALSE(test::process(guard).has_value()) << "guard left behind after " << c.ending;
        EXPECT_TRUE(test::eventually([&] { return !process_tree_exists(group); })) << c.ending;
    }
}

}  // namespace
}  // namespace zv::platform
