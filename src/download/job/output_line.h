#pragma once
// One line of yt-dlp's output as the reader threads hand it to the worker, and what the worker
// remembers of the lines over one run of yt-dlp.
#include <filesystem>
#include <optional>
#include <string>

#include "download/job/output_format.h"
#include "download/job/shared_job.h"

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
    unsigned stream_restarts = 0;  // a new stream began (the audio of an MP4 job)
    double previous_fraction = 0.0;
};

// Worker thread: applies one line to the state and, for title and progress lines, to `job`
// (one short locked step; parsing and formatting happen before it).
void handle_output_line(const OutputLine& line, OutputFormat format, LineState& state,
                        SharedJob& job);

}  // namespace zv::job
