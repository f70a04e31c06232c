#pragma once
// ffmpeg's own progress while it converts or merges: the file its "-progress" option writes,
// a block of key=value lines every half second, each block ending with a "progress=" line.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::job {

struct ConversionReading {
    double out_seconds = 0.0;     // how far into the media the output has come
    std::optional<double> speed;  // times real time, when ffmpeg gives one
    bool ended = false;           // ffmpeg wrote its last block
};

// The last complete block of `text`; absent when there is none or it gives no position.
// Callable from any thread.
std::optional<ConversionReading> last_conversion_reading(std::string_view text);

// The arguments that make yt-dlp's audio extraction and merge pass "-progress" to ffmpeg,
// writing into `file` (which ffmpeg creates anew at each run). yt-dlp splits them as a shell
// would, so the path is quoted. Callable from any thread.
std::vector<std::string> conversion_progress_arguments(const std::filesystem::path& file);

// Worker thread: the latest reading of the progress file, which may not exist yet (ffmpeg has
// not started) or may be cut in the middle of a block (ffmpeg is writing it).
std::optional<ConversionReading> read_conversion_progress(const std::filesystem::path& file);

}  // namespace zv::job
