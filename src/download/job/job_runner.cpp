#include "download/job/job_runner.h"

#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "download/job/cookie_browser.h"
#include "download/job/error_classifier.h"
#include "download/job/line_queue.h"
#include "download/job/output_folder_check.h"
#include "download/job/output_line.h"
#include "download/job/output_reader.h"
#include "download/job/utf8_text.h"
#include "download/job/ytdlp_command.h"
#include "download/tools/ytdlp_update.h"
#include "platform/folders.h"
#include "platform/process.h"

namespace zv::job {
namespace {

constexpr std::string_view kAnalysisStage = "ANALYSE DU LIEN";

// Starts one reader thread per pipe. Each owns its pipe and a producer end; the last producer
// end is moved into the second reader, so the queue closes once both readers are done.
Status start_readers(platform::ChildProcess& child, LineProducer producer,
                     const ThreadLauncher& launch) {
    Status out = launch([pipe = child.take_stdout(), ends = producer.clone()]() mutable {
        read_output_lines(std::move(pipe), false, std::move(ends));
    });
    if (!out)
        return out;
    return launch([pipe = child.take_stderr(), ends = std::move(producer)]() mutable {
        read_output_lines(std::move(pipe), true, std::move(ends));
    });
}

JobOutcome run_ytdlp(const JobRequest& request, const JobOptions& options,
                     const tools::ToolPaths& tools, const std::filesystem::path& temp_folder,
                     const std::optional<CookieBrowser>& cookies, ErrorCause& cause);
JobOutcome run_ytdlp_repairing(const JobRequest& request, const JobOptions& options,
                               const tools::ToolPaths& tools,
                               const std::filesystem::path& temp_folder,
                               const std::optional<CookieBrowser>& cookies, ErrorCause& cause);

// A job up to its decided outcome, in its fixed order; the first step that fails ends it.
JobOutcome run_until_outcome(const JobRequest& request, const JobOptions& options,
                             const std::filesystem::path& temp_folder) {
    SharedJob& job = *request.job;
    // Before the tools: a folder that cannot take the file fails the job at once, not after
    // an installation and a whole download.
    if (Status folder = check_output_folder(request.output_folder); !folder)
        return Failure{folder.error()};
    auto tools = tools::ensure_tools(job, options.tool_source);
    if (!tools)
        return Failure{tools.error()};

    std::error_code error;
    std::filesystem::create_directories(temp_folder, error);
    if (error)
        return Failure{error.message()};

    // The browser chosen after an earlier failure serves every later job.
    const std::optional<CookieBrowser> cookies = remembered_cookie_browser();
    ErrorCause cause = ErrorCause::Other;
    JobOutcome outcome =
        run_ytdlp_repairing(request, options, tools.value(), temp_folder, cookies, cause);
    offer_cookies(outcome, cause, cookies);
    return outcome;
}

// yt-dlp run once, and once more after an update when the failure suggests one.
JobOutcome run_ytdlp_repairing(const JobRequest& request, const JobOptions& options,
                               const tools::ToolPaths& tools,
                               const std::filesystem::path& temp_folder,
                               const std::optional<CookieBrowser>& cookies, ErrorCause& cause) {
    SharedJob& job = *request.job;
    JobOutcome outcome = run_ytdlp(request, options, tools, temp_folder, cookies, cause);
    // A site that changed under an outdated yt-dlp: the copy this program keeps is checked at
    // once instead of a day later, and a newer one gets one more try. Never more than one per
    // press; a copy found elsewhere is the user's to update.
    if (!std::holds_alternative<Failure>(outcome) || is_cancel(outcome) ||
        !newer_ytdlp_may_help(cause) || !tools::is_installed_ytdlp(tools.ytdlp_path)) {
        return outcome;
    }
    job.with_lock([](JobState& s) { s.video_title.clear(); });
    auto updated = tools::check_ytdlp_now(tools.ytdlp_path, job, options.tool_source);
    if (!updated)
        return Failure{updated.error()};
    if (updated.value() == tools::UpdateCheck::Replaced)
        outcome = run_ytdlp(request, options, tools, temp_folder, cookies, cause);
    return outcome;
}

// One run of yt-dlp, from "ANALYSE DU LIEN" to its decided outcome. `cause` is what its error
// line named when it failed.
JobOutcome run_ytdlp(const JobRequest& request, const JobOptions& options,
                     const tools::ToolPaths& tools, const std::filesystem::path& temp_folder,
                     const std::optional<CookieBrowser>& cookies, ErrorCause& cause) {
    SharedJob& job = *request.job;
    job.with_lock([](JobState& s) {
        s.stage = kAnalysisStage;
        s.detail.clear();
        s.progress = 0.0f;
        s.indeterminate = true;
    });

    platform::Command command = build_ytdlp_command(
        tools.ytdlp_path, tools.ffmpeg_path, request.output_folder, temp_folder, request.format,
        request.link, platform::bin_dir(), cookies ? std::optional(cookies->name) : std::nullopt);
    auto started = platform::ChildProcess::start(command);
    if (!started)
        return Failure{"Impossible de lancer yt-dlp (" + started.error() + ")"};
    platform::ChildProcess child = std::move(started).value();
    job.with_lock([pid = child.pid()](JobState& s) { s.child_pid = pid; });

    LineQueue queue = make_line_queue();
    if (Status readers = start_readers(child, std::move(queue.producer), options.launch);
        !readers) {
        // Without both readers nobody would drain the child's output, so it is ended here.
        (void)child.stop();
        return Failure{readers.error()};
    }

    LineState state;
    while (std::optional<OutputLine> line = queue.consumer.receive()) {
        handle_output_line(*line, request.format, state, job);
    }

    auto code = child.wait();
    if (!code)
        return Failure{code.error()};
    const bool cancelled = job.with_lock([](JobState& s) { return s.cancel_requested; });
    // A cancel wins over whatever the child's exit says: a killed child exits non-zero, and one
    // that finished anyway still was not wanted.
    if (cancelled)
        return Failure{std::string(CANCEL_MARKER)};
    if (code.value() != 0) {
        ClassifiedError error = classify_failure(
            state.last_error_line.empty() ? state.last_stderr_line : state.last_error_line);
        cause = error.cause;
        return Failure{std::move(error.message)};
    }
    return Success{std::move(state.final_path)};
}

}  // namespace

StartResult start_job(std::string_view link_text, const std::filesystem::path& output_folder,
                      OutputFormat format, SharedJobHandle& job, JobStatus& status, double now,
                      double& error_flash_at, const JobOptions& options) {
    std::string_view link = trim_space(link_text);
    if (link.empty()) {
        error_flash_at = now;
        return StartResult::EmptyLink;
    }
    job = make_shared_job();
    status = Running{};
    JobRequest request{std::string(link), output_folder, format, job};
    Status started = options.launch([request = std::move(request), options]() mutable {
        run_job(std::move(request), options);
    });
    if (!started) {
        job->with_lock([&](JobState& s) { s.outcome = Failure{started.error()}; });
    }
    return StartResult::Started;
}

void request_cancel(SharedJob& job, const JobOptions& options) {
    job.with_lock([&](JobState& s) {
        s.cancel_requested = true;
        if (!s.child_pid)
            return;
        const std::uint32_t pid = *s.child_pid;
        if (!options.launch([pid] { kill_process_tree(pid); })) {
            // No thread to wait out the grace: force the group down now, which never blocks.
            platform::end_process_group(pid, std::chrono::milliseconds(0));
        }
    });
}

void kill_process_tree(std::uint32_t pid) {
    platform::end_process_group(pid);
}

void run_job(JobRequest request, const JobOptions& options) {
    const std::filesystem::path temp_folder = platform::tmp_dir();
    JobOutcome outcome = Failure{};
    try {
        outcome = run_until_outcome(request, options, temp_folder);
    } catch (const std::exception& error) {
        // Nothing may leave the worker thread; an unforeseen failure still ends the job.
        outcome = Failure{error.what()};
    }
    std::error_code ignored;
    std::filesystem::remove_all(temp_folder, ignored);
    request.job->with_lock([&](JobState& s) {
        s.child_pid.reset();
        s.outcome = std::move(outcome);
    });
}

void stop_job_on_exit(SharedJob& job) {
    const std::optional<std::uint32_t> pid = job.with_lock([](JobState& s) {
        s.cancel_requested = true;
        return s.child_pid;
    });
    if (pid)
        kill_process_tree(*pid);
}

}  // namespace zv::job
