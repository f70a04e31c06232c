#pragma once
// One line of yt-dlp's output as the reader threads hand it to the worker, and what the worker
// remembers of the lines over one run of yt-dlp.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "download/job/run/bar_progress.h"
#include "download/job/run/conversion_progress.h"
#include "download/job/output_format.h"
#include "download/job/run/tool_messages.h"
#include "download/job/run/ytdlp_protocol.h"
#include "download/shared/shared_job.h"

namespace zv::job {

struct OutputLine {
    bool from_stderr = false;
    std::string text;  // UTF-8, without its line end or trailing white space
};

// Worker-local state over one run of yt-dlp.
struct LineState {
    std::optional<std::filesystem::path> final_path;  // the last file marker line wins
    std::string last_error_line;   // the last stderr line beginning with "ERROR:"
    std::string last_stderr_line;  // the last non-blank stderr line
    ToolMessages tool_messages;    // its ERROR and WARNING lines, for the copy of a failure
    std::string title;             // the current video's, as shown; empty until its title line
    unsigned stream_restarts = 0;  // a new stream began (the audio of an MP4 job)
    bool several_videos = false;   // the video is one of a list of more than one
    // Counted over the run, for a list job to follow its videos: videos begun (each with its
    // list line), files reported, error lines; the list line of the last video begun.
    unsigned videos_begun = 0;
    unsigned files_reported = 0;
    unsigned error_lines = 0;
    ListPlace place;  // its title made fit for display
    std::string cover_url;  // the thumbnail the current video's cover line named; empty: none
    // The part of the bar the current video fills: from `bar_start`, `bar_share` of it. A list
    // job sets them for each video; a single video fills the whole bar.
    double bar_start = 0.0;
    double bar_share = 1.0;
    double previous_fraction = 0.0;
    // The last progress line, for showing a stall: how many came so far, whether its stream was
    // still downloading, and its sizes as shown.
    unsigned long progress_lines = 0;
    bool downloading = false;
    double downloaded = 0.0;
    double total = 0.0;
    // The bar of the current video, made at its first progress or plan line.
    std::optional<BarProgress> bar;
    unsigned long plans = 0;        // plan lines so far: one per video
    bool awaiting_conversion = false;  // the last stream is in, and a measurable conversion follows
    // The last stream is in and a conversion follows, but the video's length is unknown: the
    // worker reads it from the file (once per video: `length_asked`).
    bool length_wanted = false;
    bool length_asked = false;
};

// Worker thread: applies one line to the state and, for title and progress lines, to `job`
// (one short locked step; parsing and formatting happen before it).
void handle_output_line(const OutputLine& line, OutputFormat format, LineState& state,
                        SharedJob& job);

// Worker thread, when yt-dlp has printed no progress line for a while: yt-dlp says nothing while
// a download stalls, so the detail is rewritten with the last sizes, a speed of zero and no
// remaining time. The stage and the bar stay. Nothing changes unless the last progress line was
// of a stream still downloading.
void show_stalled_download(const LineState& state, SharedJob& job);

// Worker thread, while awaiting_conversion, with ffmpeg's latest reading: the bar moves on with
// the conversion, and the detail gives, with ffmpeg's speed, the time left ("RESTE 0:38"); the
// percentage is the bar's alone.
void show_conversion(const ConversionReading& reading, LineState& state, SharedJob& job);

// Worker thread, after length_wanted, with the length the downloaded file was found to have (or
// none): the conversion that follows is measured against it, and awaiting_conversion says so.
void learn_media_length(std::optional<double> seconds, LineState& state);

}  // namespace zv::job
