#include "support/job_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    return options;
}

JobRun run_job_to_end(std::string_view link, const std::filesystem::path& folder,
                      job::OutputFormat format, const FrameHook& hook, std::chrono::seconds limit,
                      const job::JobOptions& options) {
    JobRun run;
    job::SharedJobHandle shared = job::make_shared_job();
    run.status = job::Idle{};
    const auto start = std::chrono::steady_clock::now();
    if (job::start_job(link, folder, format, shared, run.status, options) !=
        job::StartResult::Started) {
        return run;
    }
    while (std::chrono::steady_clock::now() - start < limit) {
        job::take_outcome(*shared, run.status);
        job::JobState frame = shared->snapshot();
        if (run.frames.empty() || frame.stage != run.frames.back().stage ||
            frame.detail != run.frames.back().detail ||
            frame.progress != run.frames.back().progress ||
            frame.indeterminate != run.frames.back().indeterminate ||
            frame.child_pid != run.frames.back().child_pid ||
            frame.video_title != run.frames.back().video_title ||
            frame.list_index != run.frames.back().list_index ||
            frame.list_count != run.frames.back().list_count) {
            run.frames.push_back(frame);
        }
        if (!job::is_running(run.status)) {
            run.finished = true;
            return run;
        }
        if (hook)
            hook(frame, *shared);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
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
