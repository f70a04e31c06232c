// Jobs whose yt-dlp is a script, for faults and conditions the real tool cannot show.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "download/job/cookie_browser.h"
#include "download/job/place/output_folder_check.h"
#include "download/job_runner.h"
#include "platform/process.h"
#include "support/fake_tool.h"
#include "support/held_lock.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/linux/shell_script.h"
#include "support/media_server.h"
#include "support/poll.h"

namespace zv::job {
namespace {

using test::failure_of;

using FakeTool = test::JobTest;

TEST_F(FakeTool, ProgramTheSystemRefusesToRunCannotBeStarted) {
    // find_tool takes any regular file with an execute bit; these have one, yet the system
    // cannot execute them.
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"\x7f"
         "ELF garbage that no loader accepts\n",
         "Impossible de lancer yt-dlp (Exec format error)"},
        {"#!/nonexistent/interpreter\n", "Impossible de lancer yt-dlp (No such file or directory)"},
    };
    for (const Case& c : cases) {
        home_.use_fake_ytdlp(c.content);
        test::JobRun run = test::run_job_to_end("x", out_.path(), OutputFormat::Mp4);
        EXPECT_EQ(failure_of(run), c.message);
        EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
    }
}

// A file where the temporary folder belongs fails the job in the system's words; the job's
// clean-up takes it away.
TEST_F(FakeTool, ATemporaryFolderThatIsAFileFailsTheJobInTheSystemsWords) {
    home_.use_fake_ytdlp("#!/bin/sh\nexit 0\n");
    test::write_file(home_.tmp(), "x");
    const test::JobRun run = test::run_job_to_end("x", out_.path(), OutputFormat::Mp4);
    EXPECT_EQ(failure_of(run), "Not a directory");
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// A failure that a signed-in browser gets past offers the first browser with a profile here;
// without one the message says to sign in with a browser. A job that ran with a browser's
// cookies offers nothing more.
TEST_F(FakeTool, TheBotCheckOffersTheBrowsersCookies) {
    test::TempDir home{"zv-home"};
    test::ScopedEnv env;
    env.set("HOME", home.path().string()).unset("XDG_CONFIG_HOME");
    const auto record = out_ / "arguments";
    test::write_recording_fake(
        home_.bin() / "yt-dlp", record, 1,
        test::StandIn().print_error("ERROR: [youtube] x: Sign in to confirm you\u2019re not a bot. "
                                    "Use --cookies-from-browser or --cookies\n"));
    const std::string bot = "YOUTUBE VEUT VÉRIFIER QUE VOUS N'ÊTES PAS UN ROBOT";
    const auto failed = [&] {
        test::JobRun run = test::run_job_to_end("x", out_.path(), OutputFormat::Mp4);
        EXPECT_TRUE(run.finished);
        const auto* failed = std::get_if<Failed>(&run.status);
        return failed ? *failed : Failed{"(not Failed)"};
    };
    const auto arguments = [&] {
        return test::recorded_arguments(record).value_or(std::vector<std::string>{});
    };
    const auto used_cookies = [&] {
        const auto all = arguments();
        return std::find(all.begin(), all.end(), "--cookies-from-browser") != all.end();
    };

    Failed nowhere = failed();
    EXPECT_EQ(nowhere.message, bot + std::string(SIGN_IN_HINT));
    EXPECT_EQ(nowhere.cookies_browser, "");

    test::write_file(home / ".config/chromium/Default/Cookies", "x");
    Failed offered = failed();
    EXPECT_EQ(offered.message, bot);
    EXPECT_EQ(offered.cookies_browser, "chromium");
    EXPECT_FALSE(used_cookies());

    remember_cookie_browser(*cookie_browser_named("chromium"));
    Failed with_cookies = failed();
    EXPECT_EQ(with_cookies.message, bot);
    EXPECT_EQ(with_cookies.cookies_browser, "");
    const auto all = arguments();
    const auto option = std::find(all.begin(), all.end(), "--cookies-from-browser");
    ASSERT_NE(option, all.end());
    ASSERT_LT(option + 1, std::find(all.begin(), all.end(), "--")) << "an option, before the link";
    EXPECT_EQ(*(option + 1), "chromium");
}

// Whichever yt-dlp runs, it finds the JavaScript runtime installed beside the other tools.
TEST_F(FakeTool, ChildSearchesTheToolsFolderFirst) {
    const auto record = out_ / "path-seen";
    home_.use_fake_ytdlp("#!/bin/sh\nprintf '%s' \"$PATH\" > " +
                         test::shell_quoted(record.string()) + "\nexit 0\n");
    test::ScopedEnv env;
    for (const char* path : {"/usr/local/bin:/usr/bin:/bin", ""}) {
        env.set("PATH", path);
        test::JobRun run = test::run_job_to_end("x", out_ / "files", OutputFormat::Mp4);
        EXPECT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);
        EXPECT_EQ(test::read_file(record), home_.bin().string() + ":" + path);
    }
    env.unset("PATH");
    test::JobRun run = test::run_job_to_end("x", out_ / "files", OutputFormat::Mp4);
    EXPECT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);
    EXPECT_EQ(test::read_file(record), home_.bin().string() + ":/bin:/usr/bin");
}

// Each job has a folder of its own in tmp, locked while it runs. What ended jobs left there (a
// crashed window's folder, loose files of an earlier build) is gone before yt-dlp starts; the
// folder of a job still running in another window stays, and so does tmp until that job ends.
TEST_F(FakeTool, LeftoversOfEndedJobsGoWhileARunningJobsFolderStays) {
    test::write_file(home_.tmp() / "old.part", "partial");
    test::write_file(home_.tmp() / "job-crashed" / "video.part", "partial");
    test::write_file(home_.tmp() / "job-running" / "video.part", "partial");
    test::HeldLock running(home_.tmp() / "job-running" / "job.lock");
    home_.use_fake_ytdlp(R"sh(#!/bin/sh
for a in "$@"; do case "$a" in temp:*) t="${a#temp:}";; esac; done
tmp="$(dirname "$0")/../tmp"
[ -d "$t" ] && [ "$(dirname "$(dirname "$t")")" -ef "$tmp" ] || exit 3
[ -e "$tmp/old.part" ] || [ -e "$tmp/job-crashed" ] && exit 4
[ -f "$tmp/job-running/video.part" ] || exit 5
echo partial > "$t/video.part"
)sh");
    test::JobRun run = test::run_job_to_end("x", out_.path(), OutputFormat::Mp3);
    EXPECT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);
    EXPECT_EQ(test::entries_of(home_.tmp()), std::vector<std::string>{"job-running"});
    EXPECT_EQ(test::entries_of(home_.tmp() / "job-running"),
              (std::vector<std::string>{"job.lock", "video.part"}));

    // Once that job's program is gone, the next job leaves nothing.
    running.kill();
    home_.use_fake_ytdlp("#!/bin/sh\nexit 0\n");
    run = test::run_job_to_end("x", out_.path(), OutputFormat::Mp3);
    EXPECT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// The descriptors open in a fake yt-dlp, written as "number target" lines to ZV_FD_REPORT.
constexpr const char* kListDescriptors = R"(#!/bin/sh
exec python3 -c '
import os
entries = []
for name in os.listdir("/proc/self/fd"):
    try:
        entries.append(name + " " + os.readlink("/proc/self/fd/" + name))
    except OSError:
        pass  # the descriptor of the listing itself, already closed
with open(os.environ["ZV_FD_REPORT"], "w") as report:
    report.write("\n".join(sorted(entries)) + "\n")
'
)";

TEST_F(FakeTool, ChildHoldsOnlyItsOwnThreeDescriptorsWhileAnotherJobRuns) {
    test::TempDir media("zv-media");
    test::make_sample_mp4(media / "sample.mp4");
    test::MediaServer server(media.path());
    test::TempDir report_dir("zv-report");
    const auto report = report_dir / "fds";
    test::ScopedEnv env;
    env.set("ZV_FD_REPORT", report.string());

    // A real download, which the server holds halfway, stays busy in this process, its pipes and
    // its connection open, while the second job's child starts.
    SharedJobHandle busy;
    JobStatus busy_status;
    ASSERT_EQ(start_job(server.url("held/sample.mp4"), out_ / "busy", OutputFormat::Mp4, busy,
                        busy_status),
              StartResult::Started);
    ASSERT_TRUE(test::eventually([&] {
        JobState s = busy->snapshot();
        return s.child_pid.has_value() && s.stage == "VIDÉO";
    }));

    home_.use_fake_ytdlp(kListDescriptors);
    test::JobRun run = test::run_job_to_end("x", out_ / "second", OutputFormat::Mp4);
    EXPECT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);

    std::ifstream in(report);
    std::set<std::string> numbers;
    std::string all;
    for (std::string line; std::getline(in, line);) {
        numbers.insert(line.substr(0, line.find(' ')));
        all += line + "\n";
    }
    EXPECT_EQ(numbers, (std::set<std::string>{"0", "1", "2"})) << all;
    EXPECT_NE(all.find("0 /dev/null"), std::string::npos) << all;

    request_cancel(*busy);
    EXPECT_TRUE(test::eventually([&] {
        take_outcome(*busy, busy_status);
        return std::holds_alternative<Cancelled>(busy_status);
    }));
}

// Counts of this process's resources, from /proc.
std::size_t count_entries(const char* folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

TEST_F(FakeTool, TwoHundredJobsLeaveNoDescriptorThreadOrMemoryBehind) {
    home_.use_fake_ytdlp(
        std::string(test::kFindFolders) +
        "echo '__T__\"titre\"'\necho '__P__5|10|NA|100|1'\n"
        "echo '__P__10|10|NA|100|0'\necho 'WARNING: a note' >&2\n"
        "printf 'video' > \"$out/titre.mp4\"\necho \"__F__\\\"$out/titre.mp4\\\"\"\n");
    auto run_one = [&] {
        test::JobRun run = test::run_job_to_end("x", out_.path(), OutputFormat::Mp4);
        ASSERT_TRUE(std::holds_alternative<Done>(run.status)) << failure_of(run);
    };
    // A job's detached threads end right after its outcome is published, so between jobs the
    // process is back to the threads it had before the first one.
    // A sanitizer's runtime starts a helper thread of its own with the first thread the
    // process makes; make that happen before counting.
    std::thread([] {}).join();
    const std::size_t threads = count_entries("/proc/self/task");
    // No more than before: a thread that was joined may still show in /proc for a moment when
    // the count before is taken.
    auto threads_back = [&] {
        return test::eventually([&] { return count_entries("/proc/self/task") <= threads; });
    };
    // The first jobs warm up what is made once (the allocator's arenas, thread stacks).
    for (int i = 0; i < 10; ++i)
        run_one();
    ASSERT_TRUE(threads_back()) << count_entries("/proc/self/task") << " threads after warm-up";
    const std::size_t descriptors = count_entries("/proc/self/fd");
    const long memory = resident_kib();

    for (int i = 0; i < 200; ++i)
        run_one();

    EXPECT_TRUE(threads_back()) << count_entries("/proc/self/task") << " threads, " << threads
                                << " before";
    EXPECT_EQ(count_entries("/proc/self/fd"), descriptors);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Sanitizers hold freed memory back on purpose; without them the process stays flat.
    EXPECT_LT(resident_kib() - memory, 4096) << memory << " KiB before";
#else
    (void)memory;
#endif
}

// A launcher that refuses the nth thread a job asks for and starts the others.
JobOptions refusing_thread(int nth) {
    JobOptions options = test::offline_job_options();
    auto calls = std::make_shared<std::atomic<int>>(0);
    options.launch = [calls, nth](ThreadBody body) -> Status {
        if (++*calls == nth)
            return Error{"Resource temporarily unavailable"};
        return start_detached_thread(std::move(body));
    };
    return options;
}

// How many processes run with `argument` among their arguments.
int processes_with_argument(const std::string& argument) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string arguments = test::read_file(entry.path() / "cmdline");
        std::string wanted = std::string(1, '\0') + argument + std::string(1, '\0');
        if (("\0" + arguments).find(wanted) != std::string::npos)
            ++count;
    }
    return count;
}

TEST_F(FakeTool, ThreadThatCannotBeCreatedEndsTheJobWithTheSystemText) {
    // The child and its own child would run for ten minutes if nobody ended them.
    home_.use_fake_ytdlp("#!/bin/sh\nsleep 600.25 &\nexec sleep 600.25\n");
    // 1: the worker; 2 and 3: the readers of standard output and standard error.
    for (int nth : {1, 2, 3}) {
        test::JobRun run = test::run_job_to_end("x", out_.path(), OutputFormat::Mp4, {},
                                                std::chrono::seconds(120), refusing_thread(nth));
        EXPECT_EQ(failure_of(run), "Resource temporarily unavailable") << nth;
        EXPECT_FALSE(std::filesystem::exists(home_.tmp())) << nth;
        EXPECT_TRUE(test::eventually([] { return processes_with_argument("600.25") == 0; })) << nth;
    }
}

}  // namespace
}  // namespace zv::job
