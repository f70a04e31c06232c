#include "support/job_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

#include "download/shared/data_folders.h"
#include "download/tools/tool_names.h"
#include "download/tools/ytdlp_update.h"
#include "support/fake_tool.h"

namespace zv::test {

TestDataHome::TestDataHome() : TestDataHome(std::filesystem::temp_directory_path()) {}

TestDataHome::TestDataHome(const std::filesystem::path& parent) : dir_("zv-data", parent) {
    env_.data_home(dir_.path());
    std::filesystem::create_directories(bin());
    place_tools_under_test(bin());
    tools::record_update_check(tools::WallClock::now());
}

std::filesystem::path TestDataHome::bin() const {
    return folders::bin_dir();
}
std::filesystem::path TestDataHome::tmp() const {
    return folders::tmp_dir();
}

void TestDataHome::use_fake_ytdlp(std::string_view bytes) {
    const std::filesystem::path fake = bin() / "yt-dlp.new";
    write_executable(fake, bytes);
    // Renamed into place, so a job starting at this moment sees the old file or the new one.
    std::filesystem::rename(fake, bin() / std::string(tools::YTDLP_NAME));
}

void TestDataHome::use_stand_in(const StandIn& steps) {
    use_fake_ytdlp(stand_in_bytes(steps));
}

job::JobOptions offline_job_options() {
    job::JobOptions options;
    options.tool_source.base_url = "https://127.0.0.1:1";
    // No waits between videos and no pause after a rate limit: a test that wants one gives it.
    options.pacing = job::VideoPacing::none();
    return options;
}

namespace {

// Every state the job passes through, taken on the changing thread right after each change, so
// that a step shorter than the test's look at the job is still seen. Shared with the job's
// hook, which may outlive the run.
struct StateLog {
    // Past this many states, one that only moves the bar or its figures takes the last one's
    // place: a tool printing millions of progress lines must not make the log the memory it
    // measures.
    static constexpr std::size_t kWhole = 10000;

    std::mutex mutex;
    std::vector<job::JobState> states;

    void add(job::JobState state) {
        std::lock_guard lock(mutex);
        if (states.empty()) {
            states.push_back(std::move(state));
            return;
        }
        job::JobState& last = states.back();
        const bool same_step = state.stage == last.stage && state.child_pid == last.child_pid &&
                               state.video_title == last.video_title &&
                               state.list_index == last.list_index &&
                               state.list_count == last.list_count;
        if (same_step && state.detail == last.detail && state.progress == last.progress &&
            state.indeterminate == last.indeterminate)
            return;
        if (same_step && states.size() >= kWhole)
            last = std::move(state);
        else
            states.push_back(std::move(state));
    }
};

}  // namespace

JobRun run_job_to_end(std::string_view link, const std::filesystem::path& folder,
                      job::OutputFormat format, const FrameHook& hook, std::chrono::seconds limit,
                      const job::JobOptions& options) {
    JobRun run;
    // The job's hook reaches the record through this box, weakly: the record owns the hook,
    // and a hook called after the run has returned finds nothing to log.
    const auto box = std::make_shared<job::SharedJobHandle>();
    job::SharedJobHandle& shared = *box;
    run.status = job::Idle{};
    const auto log = std::make_shared<StateLog>();
    job::JobOptions logged = options;
    // Asking for the next change at once makes every later change call the hook again.
    logged.on_change = [log, weak = std::weak_ptr<job::SharedJobHandle>(box),
                        given = options.on_change] {
        if (const auto held = weak.lock(); held && *held) {
            (*held)->take_change_count();
            log->add((*held)->snapshot());
        }
        if (given)
            given();
    };
    const auto start = std::chrono::steady_clock::now();
    const auto states = [&] {
        std::lock_guard lock(log->mutex);
        return log->states;
    };
    if (job::start_job(link, folder, format, shared, run.status, logged) !=
        job::StartResult::Started) {
        return run;
    }
    while (std::chrono::steady_clock::now() - start < limit) {
        job::take_outcome(*shared, run.status);
        if (!job::is_running(run.status)) {
            run.finished = true;
            run.frames = states();
            return run;
        }
        if (hook)
            hook(shared->snapshot(), *shared);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.frames = states();
    return run;
}

std::string failure_of(const JobRun& run) {
    EXPECT_TRUE(run.finished);
    const auto* failed = std::get_if<job::Failed>(&run.status);
    return failed ? failed->message : "(not Failed: " + std::to_string(run.status.index()) + ")";
}

std::filesystem::path done_file_of(const JobRun& run) {
    EXPECT_TRUE(run.finished);
    const auto* done = std::get_if<job::Done>(&run.status);
    if (done == nullptr || !done->final_path) {
        const auto* failed = std::get_if<job::Failed>(&run.status);
        ADD_FAILURE() << "no file: " << (failed ? failed->message : "");
        return {};
    }
    return *done->final_path;
}

std::vector<std::string> stages_of(const JobRun& run) {
    std::vector<std::string> stages;
    for (const job::JobState& frame : run.frames) {
        if (stages.empty() || stages.back() != frame.stage)
            stages.push_back(frame.stage);
    }
    return stages;
}

std::vector<std::string> entries_of(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zv::test
