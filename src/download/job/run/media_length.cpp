#include "download/job/run/media_length.h"

#include <chrono>
#include <cmath>
#include <system_error>

#include "download/job/run/progress_parser.h"
#include "platform/command_output.h"
#include "platform/path_text.h"

namespace zv::job {
namespace {

// ffprobe reads a file's header, or a few packets of a headerless one: well under a second.
constexpr std::chrono::seconds kProbeLimit{5};

// What yt-dlp writes besides a finished file: the part being downloaded, its resume record and
// a fragmented stream's pieces.
bool unfinished_name(const std::string& name) {
    return name.ends_with(".part") || name.ends_with(".ytdl") ||
           name.find(".part-Frag") != std::string::npos || name.ends_with(".temp");
}

}  // namespace

std::optional<double> probed_length(std::string_view output) {
    const std::size_t end = output.find('\n');
    const std::optional<double> seconds = parse_progress_number(output.substr(0, end));
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0.0)
        return std::nullopt;
    return seconds;
}

std::optional<std::filesystem::path> downloaded_file(const std::filesystem::path& parts) {
    std::optional<std::filesystem::path> largest;
    std::uintmax_t largest_size = 0;
    std::error_code error;
    std::filesystem::recursive_directory_iterator entries(parts, error);
    for (; !error && entries != std::filesystem::recursive_directory_iterator();
         entries.increment(error)) {
        std::error_code ignored;
        if (!entries->is_regular_file(ignored) ||
            unfinished_name(platform::path_text(entries->path().filename())))
            continue;
        const std::uintmax_t size = entries->file_size(ignored);
        if (ignored || size == 0 || size <= largest_size)
            continue;
        largest = entries->path();
        largest_size = size;
    }
    return largest;
}

std::optional<double> media_length(const std::filesystem::path& file,
                                   const std::filesystem::path& ffprobe,
                                   const std::function<bool()>& stop) {
    platform::Command probe{
        ffprobe,
        // "file:" keeps a colon in the name from reading as a protocol.
        {"-v", "error", "-show_entries", "format=duration", "-of",
         "default=noprint_wrappers=1:nokey=1", "file:" + platform::path_text(file)},
        {}};
    Result<platform::CommandOutput> answer = platform::run_for_output(probe, kProbeLimit, stop);
    if (!answer || answer.value().end != platform::OutputEnd::Exited ||
        answer.value().exit_code != 0)
        return std::nullopt;
    return probed_length(answer.value().standard_output);
}

}  // namespace zv::job
