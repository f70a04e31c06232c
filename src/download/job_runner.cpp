#include "download/job_runner.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "download/job/run/child_session.h"
#include "download/job/cookie_browser.h"
#include "download/job/place/comment_frame.h"
#include "download/job/place/cover_art.h"
#include "download/job/error_classifier.h"
#include "download/job/list/failure_report.h"
#include "download/job/place/finished_file.h"
#include "download/job/place/job_temp_folder.h"
#include "download/job/list/link_list.h"
#include "download/job/run/media_length.h"
#include "download/job/place/output_folder_check.h"
#include "download/job/run/output_line.h"
#include "download/job/list/video_list.h"
#include "download/job/run/ytdlp_command.h"
#include "download/job_progress.h"
#include "download/shared/data_folders.h"
#include "download/shared/held_file_retry.h"
#include "download/shared/refused_program.h"
#include "download/tools/cover_fetch.h"
#include "download/tools/proxy_choice.h"
#include "download/tools/tool_handover.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/tool_versions.h"
#include "download/tools/ytdlp_update.h"
#include "platform/process.h"
#include "platform/utf8_text.h"

namespace zv::job {
namespace {

constexpr std::string_view kAnalysisStage = "ANALYSE DU LIEN";
constexpr std::string_view kLinksAnalysisStage = "ANALYSE DES LIENS";

// yt-dlp prints no progress while a download gets no data; this much silence shows as a stall.
constexpr std::chrono::seconds kStallAfter{3};
// ffmpeg writes its progress every half second; the worker reads it as often.
constexpr std::chrono::milliseconds kConversionPoll{500};
// The file ffmpeg's conversion writes its progress into, in the job's scratch folder.
constexpr std::string_view kConversionProgressName = "conversion-progress.txt";
// The file a list's links are handed to yt-dlp in, in the job's scratch folder.
constexpr std::string_view kLinksName = "links.txt";

JobOutcome cancelled() {
    return Cancelled{};
}

// What a failed step makes of the job: its cancel, or a failure with its message.
JobOutcome ended_by(const Error& error) {
    if (error.kind == ErrorKind::Cancelled)
        return Cancelled{};
    return Failure{error.message};
}

// Ends the child's tree on a thread of its own, which waits out the grace; without a thread, the
// tree is forced down at once, which never blocks.
void end_tree_on_a_thread(std::uint32_t pid, const ThreadLauncher& launch) {
    if (!launch([pid] { kill_process_tree(pid); }))
        platform::end_process_tree(pid, std::chrono::milliseconds(0));
}

// What one run of yt-dlp ended as, and what its error line named when it failed.
struct RunOutcome {
    JobOutcome outcome;
    ErrorCause cause = ErrorCause::Other;
};

// What the worker needs to give a finished file its cover.
struct CoverSource {
    OutputFormat format;
    const std::filesystem::path& ffmpeg;
    const tools::CoverLimits& limits;
};

// Gives the file yt-dlp reported the cover its video named, before it is put in place. A cover
// that cannot be had (too big, too slow, no picture) leaves the file as it is: the video counts
// more than its picture.
void add_cover(const std::optional<std::filesystem::path>& reported, const std::string& cover_url,
               const JobFolders& folders, const CoverSource& covers, SharedJob& job) {
    if (!reported || cover_url.empty() || covers.format == OutputFormat::Wav)
        return;
    const std::optional<std::filesystem::path> file = made_file(*reported, folders);
    if (!file)
        return;
    const std::function<bool()> cancelled = [&job] { return cancel_was_requested(job); };
    if (const auto picture = tools::fetch_cover(cover_url, covers.limits, cancelled))
        (void)embed_cover(*file, *picture, covers.format, covers.ffmpeg, cancelled);
}

// An MP3's comment into the frame players read, before the file is put in place.
void move_comment(const std::optional<std::filesystem::path>& reported, const JobFolders& folders,
                  OutputFormat format) {
    if (!reported || format != OutputFormat::Mp3)
        return;
    if (const std::optional<std::filesystem::path> file = made_file(*reported, folders))
        (void)move_comment_to_comm_frame(*file);
}

// A list's videos over one run, and the failure that ends it, once one does.
struct ListRun {
    VideoList videos;
    std::optional<ClassifiedError> end;
};

// What the worker handles one run's lines with.
struct LineContext {
    SharedJob& job;
    const JobFolders& folders;
    const CoverSource& covers;
    // The file ffmpeg's conversion writes its progress into.
    const std::filesystem::path& conversion_file;
    const ThreadLauncher& launch;
};

// Puts a list's file in place, or names why the list must end.
std::optional<ClassifiedError> follow_list(const ListStep& step, const JobFolders& folders,
                                           const CoverSource& covers, VideoList& list,
                                           SharedJob& job) {
    if (step.kind == ListStep::Kind::End)
        return step.error;
    if (step.kind != ListStep::Kind::Place)
        return std::nullopt;
    add_cover(step.file, step.cover_url, folders, covers, job);
    move_comment(step.file, folders, covers.format);
    JobOutcome placed = place_list_file(step.file, folders, step.into, job);
    if (auto* success = std::get_if<Success>(&placed); success && success->final_path) {
        list.placed(*success->final_path, job);
        return std::nullopt;
    }
    // A cancel ends the tree by itself; the file in the scratch folder goes with it.
    if (is_cancel(placed))
        return std::nullopt;
    return ClassifiedError{ErrorCause::Other, std::get<Failure>(placed).message};
}

// A bare file's link states no length. The downloaded file's own, read once yt-dlp has given it
// its name (which it does just before ffmpeg starts on it), lets the conversion show progress.
void read_media_length(const std::filesystem::path& parts, const std::filesystem::path& ffmpeg,
                       LineState& state, SharedJob& job) {
    if (const std::optional<std::filesystem::path> file = downloaded_file(parts))
        learn_media_length(media_length(*file, ffmpeg.parent_path() / tools::FFPROBE_NAME,
                                        [&job] { return cancel_was_requested(job); }),
                           state);
}

// Handles the child's lines until its output ends (see ChildSession::next). The wait for a line
// is timed only while a download runs, and wakes only when yt-dlp has been silent that long, to
// show the stall; after the last stream of a video, it wakes to read ffmpeg's progress from the
// conversion file (and first the file's length, when none was given). In a list, each file is
// put in place as it is reported, and a failure that would fail every video ends the child.
LineState receive_lines(ChildSession& session, const LineContext& context, ListRun& list) {
    using Clock = ChildSession::Clock;
    SharedJob& job = context.job;
    const OutputFormat format = context.covers.format;
    LineState state;
    unsigned long progress_lines = 0;
    unsigned long plans = 0;
    std::optional<Clock::time_point> stall_at;
    std::optional<Clock::time_point> conversion_at;
    while (true) {
        ChildSession::Event event = session.next(earliest(stall_at, conversion_at));
        if (event.kind == ChildSession::Event::Kind::Ended)
            return state;
        if (event.kind == ChildSession::Event::Kind::Deadline) {
            const Clock::time_point now = Clock::now();
            if (conversion_at && now >= *conversion_at) {
                if (state.length_wanted)
                    read_media_length(context.folders.parts, context.covers.ffmpeg, state, job);
                if (const auto reading = read_conversion_progress(context.conversion_file))
                    show_conversion(*reading, state, job);
                conversion_at = now + kConversionPoll;
            }
            if (stall_at && now >= *stall_at) {
                show_stalled_download(state, job);
                stall_at.reset();
            }
            continue;
        }
        handle_output_line(*event.line, format, state, job);
        // After a failure that ends the list, the rest of the output only drains.
        if (!list.end) {
            list.end = follow_list(list.videos.follow(state, job), context.folders,
                                   context.covers, list.videos, job);
            if (list.end)
                end_tree_on_a_thread(session.pid(), context.launch);
        }
        if (state.plans != plans) {
            // A new video: what an earlier conversion wrote is no reading of this one.
            plans = state.plans;
            std::error_code ignored;
            std::filesystem::remove(context.conversion_file, ignored);
        }
        if (state.progress_lines != progress_lines) {
            progress_lines = state.progress_lines;
            stall_at.reset();
            if (state.downloading)
                stall_at = Clock::now() + kStallAfter;
            conversion_at.reset();
            if (state.awaiting_conversion || state.length_wanted)
                conversion_at = Clock::now() + kConversionPoll;
        }
    }
}

// The outcome of a list's run: the failure that ended it, or its count. A failure goes on from
// the first video that did not finish when the list is tried again.
RunOutcome list_outcome(const ListRun& list, int exit_code, const LineState& state,
                        const JobFolders& folders) {
    std::optional<ClassifiedError> end = list.end;
    // yt-dlp failed without naming a video's failure: its last words end the list.
    if (!end && exit_code != 0 && state.error_lines == 0)
        end = classify_failure(state.last_stderr_line);
    if (!end)
        return {list.videos.outcome()};
    const ErrorCause cause = end->cause;
    Failure failure{cause == ErrorCause::DiskFull ? scratch_disk_full_message(folders)
                                                  : std::move(end->message)};
    if (cause != ErrorCause::DiskFull)
        failure.whole_text = std::move(end->whole_line);
    failure.resume_from = list.videos.resume_from();
    return {std::move(failure), cause};
}

RunOutcome run_ytdlp(const JobRequest& request, const JobOptions& options,
                     const tools::ToolPaths& tools, const JobFolders& folders,
                     const std::optional<CookieBrowser>& cookies, ToolMessages& messages);
RunOutcome run_ytdlp_repairing(const JobRequest& request, const JobOptions& options,
                               const tools::ToolPaths& tools, const JobFolders& folders,
                               const std::optional<CookieBrowser>& cookies,
                               ToolMessages& messages);

// A pause after a rate limit: its headline and countdown in the record, a second at a time, until
// `wait` has passed. A cancel is looked for every tenth of a second, so that it ends the pause at
// once (no child runs meanwhile). False when a cancel ended it.
bool wait_out_rate_limit(SharedJob& job, std::chrono::seconds wait, std::string_view first_link) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kCancelLook = std::chrono::milliseconds(100);
    const Clock::time_point end = Clock::now() + wait;
    std::string stage = limit_pause_stage(first_link);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        std::string detail = limit_pause_detail(left);
        const bool cancelled = job.with_lock([&](JobState& s) {
            s.stage = stage;
            s.detail.swap(detail);
            s.video_title.clear();
            s.indeterminate = false;
            return s.cancel_requested;
        });
        if (cancelled)
            return false;
        if (left <= std::chrono::milliseconds(0))
            return true;
        // To the moment the countdown shows one second less, looking for a cancel on the way.
        const auto shown = std::chrono::ceil<std::chrono::seconds>(left);
        const Clock::time_point next = end - (shown - std::chrono::seconds(1));
        while (Clock::now() < next) {
            if (cancel_was_requested(job))
                return false;
            std::this_thread::sleep_for(
                std::min<Clock::duration>(kCancelLook, next - Clock::now()));
        }
    }
}

// yt-dlp run until it ends otherwise than on a rate limit, or its pauses are spent: after each
// limit the job waits its pause and runs again, a list from the first video that did not finish.
// A retry of chosen videos fetches them all again; those already in place are found there.
RunOutcome run_ytdlp_pausing(JobRequest request, const JobOptions& options,
                             const tools::ToolPaths& tools, const JobFolders& folders,
                             const std::optional<CookieBrowser>& cookies, ToolMessages& messages) {
    for (const std::chrono::seconds wait : options.pacing.limit_waits) {
        RunOutcome run = run_ytdlp_repairing(request, options, tools, folders, cookies, messages);
        const auto* failure = std::get_if<Failure>(&run.outcome);
        if (!failure || run.cause != ErrorCause::RateLimit)
            return run;
        if (request.only.empty())
            request.first_video = std::max(failure->resume_from, 1u);
        if (!wait_out_rate_limit(*request.job, wait, request.links.front()))
            return {cancelled(), ErrorCause::Other};
    }
    return run_ytdlp_repairing(request, options, tools, folders, cookies, messages);
}

// Gives a failure, and a list's failed videos, the whole text a copy of them gives: the French
// lines, yt-dlp's own lines, the links and `versions` (asked only when there is one to give).
void add_report(JobOutcome& outcome, const JobRequest& request, const ToolMessages& messages,
                const std::function<std::string()>& versions) {
    std::vector<std::string> tool_lines = messages.lines();
    if (auto* success = std::get_if<Success>(&outcome)) {
        if (!success->list || success->list->failures.empty())
            return;
        ListSummary& list = *success->list;
        list.whole_text =
            failure_report(list_report_lines(list), tool_lines, request.links, versions());
        return;
    }
    if (is_cancel(outcome))
        return;
    Failure& failure = std::get<Failure>(outcome);
    // yt-dlp's line the message was read from, when it was no ERROR line of its own.
    const auto within = [&failure](const std::string& line) {
        return failure.whole_text.find(line) != std::string::npos;
    };
    if (!failure.whole_text.empty() && std::none_of(tool_lines.begin(), tool_lines.end(), within))
        tool_lines.insert(tool_lines.begin(), failure.whole_text);
    failure.whole_text =
        failure_report(std::span(&failure.message, 1), tool_lines, request.links, versions());
}

// Makes the job's two working folders inside its scratch folder, or empties them: a first run
// that failed after making its file leaves nothing for a second run to find.
Status empty_job_folders(const JobFolders& folders) {
    for (const std::filesystem::path& folder : {folders.parts, folders.made}) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (std::filesystem::create_directory(folder, error); error)
            return Error{error.message()};
    }
    return Ok{};
}

// A failure before any tool is known, with the report only the program's version can end.
JobOutcome early_failure(const Error& error, const JobRequest& request) {
    JobOutcome outcome = ended_by(error);
    add_report(outcome, request, {}, tools::program_versions_text);
    return outcome;
}

// A job up to its decided outcome, in its fixed order; the first step that fails ends it.
JobOutcome run_until_outcome(const JobRequest& request, const JobOptions& options) {
    SharedJob& job = *request.job;
    // Before the tools: a folder that cannot take the file fails the job at once, not after
    // an installation and a whole download.
    if (Status folder = check_output_folder(request.output_folder); !folder)
        return early_failure(folder.failure(), request);
    JobProgress progress(job);
    auto tools = tools::ensure_tools(progress, options.tool_source);
    if (!tools)
        return early_failure(tools.failure(), request);
    const auto versions = [&] {
        return tools::tool_versions_text(tools.value(),
                                         [&job] { return cancel_was_requested(job); });
    };
    // No child exists yet to take a cancel pressed during the setup, so it is honoured at each
    // step from here to the child's start: nothing is made in the output folder after it.
    if (cancel_was_requested(job))
        return cancelled();
    // Removed with everything in it when this function returns, before the outcome is published.
    auto temp = JobTempFolder::create();
    if (!temp) {
        JobOutcome failed = ended_by(temp.failure());
        add_report(failed, request, {}, versions);
        return failed;
    }
    const std::filesystem::path& scratch = temp.value().path();
    // One letter each: see title_budget.h.
    const JobFolders folders{scratch / "p", scratch / "m", request.output_folder};

    // The browser chosen after an earlier failure serves every later job.
    const std::optional<CookieBrowser> cookies = remembered_cookie_browser();
    ToolMessages messages;
    RunOutcome run = run_ytdlp_pausing(request, options, tools.value(), folders, cookies, messages);
    offer_cookies(run.outcome, run.cause, cookies);
    add_report(run.outcome, request, messages, versions);
    return std::move(run.outcome);
}

// yt-dlp run once, and once more after an update when the failure suggests one.
RunOutcome run_ytdlp_repairing(const JobRequest& request, const JobOptions& options,
                               const tools::ToolPaths& tools, const JobFolders& folders,
                               const std::optional<CookieBrowser>& cookies,
                               ToolMessages& messages) {
    SharedJob& job = *request.job;
    RunOutcome first = run_ytdlp(request, options, tools, folders, cookies, messages);
    // A site that changed under an outdated yt-dlp: the copy this program keeps is checked at
    // once instead of a day later, and a newer one gets one more try. Never more than one per
    // press; a copy found elsewhere is the user's to update.
    if (!std::holds_alternative<Failure>(first.outcome) || !newer_ytdlp_may_help(first.cause) ||
        !tools::is_installed_ytdlp(tools.ytdlp_path)) {
        return first;
    }
    job.with_lock([](JobState& s) { s.video_title.clear(); });
    JobProgress progress(job);
    auto updated = tools::check_ytdlp_now(tools.ytdlp_path, progress, options.tool_source);
    if (!updated)
        return {ended_by(updated.failure()), first.cause};
    if (updated.value() == tools::UpdateCheck::Replaced)
        return run_ytdlp(request, options, tools::with_current_ytdlp(tools), folders, cookies,
                         messages);
    return first;
}

// One run of yt-dlp, from "ANALYSE DU LIEN" ("ANALYSE DES LIENS" for several) to its decided
// outcome.
RunOutcome run_ytdlp(const JobRequest& request, const JobOptions& options,
                     const tools::ToolPaths& tools, const JobFolders& folders,
                     const std::optional<CookieBrowser>& cookies, ToolMessages& messages) {
    SharedJob& job = *request.job;
    const std::string_view analysis =
        request.links.size() > 1 ? kLinksAnalysisStage : kAnalysisStage;
    const bool cancelled_before_analysis = job.with_lock([&](JobState& s) {
        s.stage = analysis;
        s.detail.clear();
        s.progress = 0.0f;
        s.indeterminate = true;
        return s.cancel_requested;
    });
    if (cancelled_before_analysis)
        return {cancelled()};

    if (Status emptied = empty_job_folders(folders); !emptied)
        return {ended_by(emptied.failure())};
    // yt-dlp's home path is the job's own folder: it never sees the user's folder, so nothing
    // there can be taken for its input, converted away or overwritten. The worker puts the file
    // in place afterwards. yt-dlp looks for its helpers in the tools folder first, so only in one
    // that passed the check. Without a proxy variable, the system's proxy setting is handed over,
    // so that yt-dlp goes the way the program's own downloads go; one run has one proxy, the
    // first link's. A list of links taken up again begins at its link; a playlist skips the
    // videos before it.
    std::span<const std::string> links(request.links);
    unsigned playlist_from = request.first_video;
    std::span<const unsigned> playlist_only(request.only);
    // A retry of a list of links' failed ones hands yt-dlp those links alone.
    std::vector<std::string> chosen;
    for (const unsigned number : request.only) {
        if (links.size() > 1 && number >= 1 && number <= links.size())
            chosen.push_back(links[number - 1]);
    }
    if (links.size() > 1) {
        links = links.subspan(std::min<std::size_t>(request.first_video, links.size()) - 1);
        playlist_from = 1;
        playlist_only = {};
    }
    if (!chosen.empty())
        links = chosen;
    const std::optional<std::string> proxy = tools::ytdlp_proxy_for(links.front());
    // yt-dlp runs in the job's scratch folder and is given the paths inside it relative to it:
    // it would expand "$HOME" in a data folder's path (see ytdlp_path_argument).
    const std::filesystem::path scratch = folders.parts.parent_path();
    const std::filesystem::path conversion_file = scratch / kConversionProgressName;
    tools::ToolHandover handover = tools::tool_handover(tools);
    const YtdlpRun run{
        .ytdlp = tools.ytdlp_path,
        .ffmpeg = tools.ffmpeg_path,
        .deno = std::move(handover.deno),
        .first_on_path = std::move(handover.first_on_path),
        .tools_folder = folders::trusted_bin_dir().value_or(std::filesystem::path()),
        .format = request.format,
        .links = {links.begin(), links.end()},
        .batch_file = scratch / kLinksName,
        .first_item = playlist_from,
        .only_items = {playlist_only.begin(), playlist_only.end()},
        .output_folder = folders.made,
        .temp_folder = folders.parts,
        .working_folder = scratch,
        .conversion_progress_file = conversion_file,
        .cookies_browser = cookies ? std::optional<std::string>(cookies->name) : std::nullopt,
        .proxy = proxy,
        .pacing = paces_videos(request.links) ? pacing_arguments(options.pacing, request.format)
                                              : std::vector<std::string>(),
    };
    Result<platform::Command> built = build_ytdlp_command(run);
    if (!built)
        return {ended_by(built.failure())};
    const platform::Command& command = built.value();
    auto started = start_when_released(command, [&job] { return cancel_was_requested(job); });
    if (!started) {
        if (auto refused = refused_program_message(started.failure(), command.program))
            return {Failure{std::move(*refused)}};
        return {Failure{"Impossible de lancer yt-dlp (" + started.error() + ")"}};
    }
    platform::ChildProcess child = std::move(started).value();
    // A cancel pressed after the check above found no pid to kill. Reading the request in the
    // step that publishes the pid closes that gap: a later press sees the pid and kills it.
    const bool cancelled_before_pid = job.with_lock([pid = child.pid()](JobState& s) {
        s.child_pid = pid;
        return s.cancel_requested;
    });
    if (cancelled_before_pid) {
        (void)child.stop();
        return {cancelled()};
    }

    Result<ChildSession> started_session = ChildSession::start(std::move(child), options.launch);
    if (!started_session)
        return {ended_by(started_session.failure())};
    ChildSession& session = started_session.value();
    ListRun list{VideoList(folders.output, static_cast<unsigned>(request.links.size()),
                           request.first_video, request.format, request.only),
                 std::nullopt};
    const CoverSource covers{request.format, tools.ffmpeg_path, options.cover_limits};
    const LineContext context{job, folders, covers, conversion_file, options.launch};
    LineState state = receive_lines(session, context, list);
    messages = state.tool_messages;

    auto code = session.wait();
    // Reaped: its id may go to another process, and a second run may follow (after an update).
    job.with_lock([](JobState& s) { s.child_pid.reset(); });
    if (!code)
        return {ended_by(code.failure())};
    // A cancel wins over whatever the child's exit says: a killed child exits non-zero, and one
    // that finished anyway still was not wanted. Its file is still in the scratch folder, which
    // goes with everything in it.
    if (cancel_was_requested(job))
        return {cancelled()};
    if (list.videos.active())
        return list_outcome(list, code.value(), state, folders);
    if (code.value() != 0) {
        ClassifiedError error = classify_failure(
            state.last_error_line.empty() ? state.last_stderr_line : state.last_error_line);
        if (error.cause == ErrorCause::DiskFull)
            error.message = scratch_disk_full_message(folders);
        return {Failure{std::move(error.message), {}, std::move(error.whole_line)}, error.cause};
    }
    add_cover(state.final_path, state.cover_url, folders, covers, job);
    move_comment(state.final_path, folders, covers.format);
    return {place_finished_file(state.final_path, folders, job)};
}

}  // namespace

StartResult start_job(std::string_view link_text, const std::filesystem::path& output_folder,
                      OutputFormat format, SharedJobHandle& job, JobStatus& status,
                      const JobOptions& options, unsigned first_video, std::vector<unsigned> only) {
    std::vector<std::string> links = split_links(link_text);
    if (links.empty())
        return StartResult::EmptyLink;
    job = make_shared_job(options.on_change);
    status = Running{};
    JobRequest request{std::move(links),          output_folder,  format, job,
                       std::max(first_video, 1u), std::move(only)};
    Status started = options.launch([request = std::move(request), options]() mutable {
        run_job(std::move(request), options);
    });
    if (!started) {
        job->with_lock([&](JobState& s) { s.outcome = ended_by(started.failure()); });
    }
    return StartResult::Started;
}

void request_cancel(SharedJob& job, const JobOptions& options) {
    job.with_lock([&](JobState& s) {
        s.cancel_requested = true;
        if (!s.child_pid)
            return;
        end_tree_on_a_thread(*s.child_pid, options.launch);
    });
}

void kill_process_tree(std::uint32_t pid) {
    platform::end_process_tree(pid);
}

void run_job(JobRequest request, const JobOptions& options) {
    JobOutcome outcome = Failure{};
    try {
        // The data folder is checked before any tool is looked for: in one that someone else
        // could write into, the tools, the temporary files and even their removal would be theirs
        // to steer, so such a job ends here and touches nothing.
        if (Result<std::filesystem::path> data = folders::prepare_data_dir(); !data) {
            outcome = early_failure(data.failure(), request);
        } else {
            outcome = run_until_outcome(request, options);
        }
    } catch (const std::exception& error) {
        // Nothing may leave the worker thread; an unforeseen failure still ends the job.
        outcome = Failure{error.what()};
    }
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
