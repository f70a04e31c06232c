#pragma once
// Running download jobs in tests the way the interface does: a data folder of the test's own
// whose bin holds the tools, and a bounded frame loop that watches the shared record.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "download/job_runner.h"
#include "support/scoped_env.h"
#include "support/stand_in.h"
#include "support/temp_dir.h"

namespace zv::test {

// Fills the tools folder `bin` with what this system's job tests run. On Linux: links to the
// yt-dlp under test (ytdlp_under_test()) and to Debian's ffmpeg and ffprobe (a yt-dlp only on
// PATH would be passed over: Debian's is older than the program accepts there), and a stand-in
// for Deno, which Debian's yt-dlp never runs. On Windows, where none of them can run: the
// stand-in for each, doing nothing, for the tests to replace.
void place_tools_under_test(const std::filesystem::path& bin);

// Points the data home at a fresh folder whose data folder's bin holds the tools under test (see
// place_tools_under_test), so they are found before anything on PATH and used as found, and a
// record of a yt-dlp update check made just now, so that no job of the test installs or checks
// anything.
class TestDataHome {
  public:
    TestDataHome();
    // The data home in a fresh folder under `parent`, on the volume of a home given to the test.
    explicit TestDataHome(const std::filesystem::path& parent);

    std::filesystem::path bin() const;
    std::filesystem::path tmp() const;  // the jobs' temporary folder
    const std::filesystem::path& root() const { return dir_.path(); }

    // Replaces bin's yt-dlp by an executable file with these bytes.
    void use_fake_ytdlp(std::string_view bytes);
    // Replaces bin's yt-dlp by the stand-in taking these steps.
    void use_stand_in(const StandIn& steps);

  private:
    TempDir dir_{"zv-data"};
    ScopedEnv env_;
};

// The fixture of job tests: a data home of their own and an empty output folder.
class JobTest : public ::testing::Test {
  protected:
    TestDataHome home_;
    TempDir out_{"zv-out"};
};

struct JobRun {
    job::JobStatus status;
    std::vector<job::JobState> frames;  // every snapshot that differed from the one before
    bool finished = false;              // false when the job was still running at the limit
};

// Called on every frame with the frame's snapshot; may request a cancel.
using FrameHook = std::function<void(const job::JobState&, job::SharedJob&)>;

// Options whose tool source is a port on 127.0.0.1 where nothing listens: a job that tries to
// download a tool fails at once instead of reaching beyond the machine.
job::JobOptions offline_job_options();

// Starts a job through start_job and runs a frame loop (take_outcome, snapshot) every 2 ms until
// the status leaves Running or `limit` passes.
JobRun run_job_to_end(std::string_view link, const std::filesystem::path& folder,
                      job::OutputFormat format, const FrameHook& hook = {},
                      std::chrono::seconds limit = std::chrono::seconds(120),
                      const job::JobOptions& options = offline_job_options());

// The message of a job that failed (and finished, which it checks); else a text saying what the
// status was instead, which no message equals.
std::string failure_of(const JobRun& run);

// The file of a run that ended Done with one; otherwise an empty path, and the test fails
// with the run's error message.
std::filesystem::path done_file_of(const JobRun& run);

// The stages in the order they appeared, each once per appearance.
std::vector<std::string> stages_of(const JobRun& run);

// The names of the entries of `folder`, sorted; empty when it does not exist.
std::vector<std::string> entries_of(const std::filesystem::path& folder);

}  // namespace zv::test
