#pragma once
// A download job from the button press to its published outcome: starting it, its worker's fixed
// sequence, and cancelling it. Nothing here depends on the window; the application passes in
// the pieces of its state that a start changes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "download/job/job_status.h"
#include "download/job/output_format.h"
#include "download/job/run/thread_launch.h"
#include "download/job/run/video_pacing.h"
#include "download/shared/shared_job.h"
#include "download/tools/cover_fetch.h"
#include "download/tools/tool_paths.h"

namespace zv::job {

// What a job's worker is given, all by value, when the job starts.
struct JobRequest {
    // The links of the link field's text in their order (see split_links); never empty. More
    // than one make a list job.
    std::vector<std::string> links;
    std::filesystem::path output_folder;
    OutputFormat format = OutputFormat::Mp4;
    SharedJobHandle job;
    // The video of a list (from 1) the job begins with: a retry goes on where a list stopped.
    unsigned first_video = 1;
    // When not empty, the videos of the list (from 1, in their order) the job fetches alone: a
    // retry of those that failed. A playlist's keep their index, so their track number.
    std::vector<unsigned> only = {};
};

// Where a job gets its tools from and how it starts its threads. The program uses the defaults.
struct JobOptions {
    tools::ToolSource tool_source;
    ThreadLauncher launch = start_detached_thread;
    tools::CoverLimits cover_limits = {};  // what a video's picture may cost (see cover_fetch.h)
    // Given to each new job record: called from the job's threads when the record changes, so
    // the interface draws only then (see SharedJob). Empty: nobody is told.
    std::function<void()> on_change;
    // The waits between a list's videos and the pauses after a rate limit (see video_pacing.h).
    VideoPacing pacing = {};
};

enum class StartResult {
    Started,    // `job` is a fresh record, `status` is Running: reset the per-job display state
    EmptyLink,  // nothing started and nothing changed: the interface shakes the row
};

// Interface thread, on the download button or Enter while `status` is not Running. A text without
// a link changes nothing. Otherwise `job` is replaced by a fresh record, `status` becomes Running
// and a detached worker runs run_job. When the worker thread cannot be created, the fresh record
// already holds a Failure with the OS error text, which the next take_outcome turns into Failed.
// `first_video` above 1 takes a list up from that video; `only` fetches those videos of it alone
// (see JobRequest).
StartResult start_job(std::string_view link_text, const std::filesystem::path& output_folder,
                      OutputFormat format, SharedJobHandle& job, JobStatus& status,
                      const JobOptions& options = {}, unsigned first_video = 1,
                      std::vector<unsigned> only = {});

// Interface thread, on the cancel button while the job runs. Sets `cancel_requested` and, when
// the child's pid is known, starts a detached thread running kill_process_tree with it (under
// the job's lock, so the pid is the current one). When that thread cannot be created, the child's
// tree is ended at once, without the grace.
void request_cancel(SharedJob& job, const JobOptions& options = {});

// Cancel thread. Ends the process tree of the child `pid` (yt-dlp and the ffmpeg it started):
// the polite request, then force after a short grace if anything is left. A tree already gone is
// no error.
void kill_process_tree(std::uint32_t pid);

// Worker thread: the data folder's check (see prepare_data_dir; a refused folder fails the job
// before anything else), tools, folders, "ANALYSE DU LIEN" ("ANALYSE DES LIENS" for several),
// yt-dlp with its two readers, the outcome, the removal of the temporary folder, then the one
// locked publication of the outcome.
// yt-dlp makes its file in the job's own folder; the worker then puts it into the output folder
// (see finished_file.h). A list (several links, or a link that gives several videos) is one run
// of yt-dlp: each video's file is put in place as soon as it is made, a video that fails on its
// own lets the others go on, and a failure that would fail them all ends the list (see
// video_list.h). When the site answers with a rate limit, the job pauses with its countdown in
// the record and runs yt-dlp again, a list from its first unfinished video, as often as
// `options.pacing` has pauses; a cancel ends a pause at once. A cancel is seen at every step
// until the file is in place: before
// yt-dlp runs none is started, while it runs it is ended, and the output folder is left as it was.
void run_job(JobRequest request, const JobOptions& options = {});

// Interface thread, when the window closes. Requests the cancel and, when a child runs, ends its
// process tree before returning (at most the grace of kill_process_tree), so that no yt-dlp or
// ffmpeg goes on writing files after the program is gone. A job still in its tool setup is left
// to end with the program; a child it starts later goes with the program too.
void stop_job_on_exit(SharedJob& job);

}  // namespace zv::job
