// Jobs whose yt-dlp floods its output: a giant line, millions of progress lines, output that
// never stops. What the job keeps of it stays small, and a cancel still ends the job at once.
// Each test reports its figure; the bounds it asserts are far above what it measures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "download/job_runner.h"
#include "support/job_harness.h"

namespace zv::job {
namespace {

// Under a sanitizer the allocator keeps freed memory aside, so the peak says nothing there, and
// every line costs many times more: a tenth of the progress lines shows the same.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPeakMeansSomething = false;
constexpr const char* kProgressLines = "1000000";
#else
constexpr bool kPeakMeansSomething = true;
constexpr const char* kProgressLines = "10000000";
#endif

constexpr double kMiB = 1024.0 * 1024.0;

// A field of this process's status in bytes: "VmRSS:" what it holds now, "VmHWM:" its peak.
double status_bytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field))
            return std::stod(line.substr(field.size())) * 1024.0;
    }
    return 0.0;
}

class FloodingTool : public ::testing::Test {
  protected:
    // Runs a job whose yt-dlp is `script`; reports how far the peak memory rose above what the
    // process held before.
    test::JobRun run_measuring_memory(std::string_view script, const char* what) {
        home_.use_fake_ytdlp(script);
        // The kernel starts the peak again from what the process holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = status_bytes("VmRSS:");
        test::JobRun run = test::run_job_to_end("x", out_.path(), OutputFormat::Mp3);
        const double peak = status_bytes("VmHWM:") - before;
        std::printf("peak memory with %s: %.1f MiB\n", what, peak / kMiB);
        if (kPeakMeansSomething) {
            EXPECT_LT(peak, 200 * kMiB) << what;
        }
        EXPECT_TRUE(run.finished);
        return run;
    }

    test::TestDataHome home_;
    test::TempDir out_{"zv-out"};
};

TEST_F(FloodingTool, AGiantTitleLineIsDroppedAndTheNextTitleShown) {
    test::JobRun run = run_measuring_memory(
        "#!/bin/sh\nprintf '__T__\"'\nhead -c 2000000000 /dev/zero | tr '\\0' a\n"
        "printf '\"\\n__T__\"Court\"\\n'\n",
        "a 2 GB title line");
    EXPECT_TRUE(std::holds_alternative<Done>(run.status));
    for (const JobState& frame : run.frames)
        EXPECT_TRUE(frame.video_title.empty() || frame.video_title == "Court");
    EXPECT_EQ(run.frames.back().video_title, "Court");
}

TEST_F(FloodingTool, MillionsOfProgressLinesEndOnTheNewest) {
    const std::string count = kProgressLines;
    test::JobRun run = run_measuring_memory(
        "#!/bin/sh\nseq " + count + " | sed 's/.*/__P__&|" + count + "|NA|NA|NA/'\n",
        (count + " progress lines").c_str());
    EXPECT_TRUE(std::holds_alternative<Done>(run.status));
    EXPECT_EQ(run.frames.back().stage, "FINALISATION");
    EXPECT_EQ(run.frames.back().progress, 1.0f);
}

// The cancel comes once the job shows the progress line, while the child still prints.
TEST_F(FloodingTool, CancelEndsAtOnceWhateverTheChildPrints) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"a 400 MB title line",
         "printf '__T__\"'\nhead -c 400000000 /dev/zero | tr '\\0' a\nprintf '\"\\n'\n"
         "echo '__P__1|100|NA|NA|NA'\nexec sleep 60\n"},
        {"a line without end", "echo '__P__1|100|NA|NA|NA'\nyes | tr -d '\\n'\n"},
        {"lines without end on both streams",
         "echo '__P__1|100|NA|NA|NA'\nyes '__P__2|100|NA|NA|NA' &\nyes 'ERROR: flood' >&2\n"},
    };
    using Clock = std::chrono::steady_clock;
    for (const Case& c : cases) {
        home_.use_fake_ytdlp(std::string("#!/bin/sh\n") + c.script);
        std::optional<Clock::time_point> requested;
        test::JobRun run = test::run_job_to_end("x", out_.path(), OutputFormat::Mp3,
                                                [&](const JobState& frame, SharedJob& job) {
                                                    if (!requested && frame.stage == "AUDIO") {
                                                        requested = Clock::now();
                                                        request_cancel(job);
                                                    }
                                                });
        ASSERT_TRUE(requested.has_value()) << c.what;
        const auto seconds = std::chrono::duration<double>(Clock::now() - *requested).count();
        std::printf("cancel with %s: %.3f s\n", c.what, seconds);
        EXPECT_TRUE(run.finished) << c.what;
        EXPECT_TRUE(std::holds_alternative<Cancelled>(run.status)) << c.what;
        EXPECT_LT(seconds, 10.0) << c.what;
    }
}

}  // namespace
}  // namespace zv::job
