#include "download/job/run/conversion_progress.h"

#include <cmath>
#include <limits>

#include "download/job/run/progress_parser.h"
#include "platform/utf8_text.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace zv::job {
namespace {

// POSIX shell quoting, which is how yt-dlp splits the arguments: inside single quotes nothing
// is special (a backslash of a Windows path neither), and a single quote closes, is given in
// double quotes, and opens again.
std::string shell_quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\"'\"'";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace

std::optional<ConversionReading> last_conversion_reading(std::string_view text) {
    std::optional<ConversionReading> last;
    // Not-a-number until the block gives the value.
    const double unknown = std::numeric_limits<double>::quiet_NaN();
    double micros = unknown;
    double speed = unknown;
    // Only whole lines count: the block being written has no line end yet.
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;
         text.remove_prefix(end + 1)) {
        std::string_view line = text.substr(0, end);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        std::string_view value = platform::trim_space(line.substr(equals + 1));
        // out_time_us is in microseconds; old ffmpegs give the same number as out_time_ms.
        if (key == "out_time_us" || (key == "out_time_ms" && std::isnan(micros))) {
            micros = parse_progress_number(value).value_or(unknown);
        } else if (key == "speed") {
            if (value.ends_with('x'))
                value.remove_suffix(1);
            speed = parse_progress_number(value).value_or(unknown);
        } else if (key == "progress") {
            if (std::isfinite(micros) && micros >= 0.0) {
                ConversionReading reading;
                reading.out_seconds = micros / 1e6;
                if (std::isfinite(speed) && speed > 0.0)
                    reading.speed = speed;
                reading.ended = value == "end";
                last = reading;
            }
            micros = unknown;
            speed = unknown;
        }
    }
    return last;
}

std::vector<std::string> conversion_progress_arguments(const std::filesystem::path& file) {
    // "file:" keeps ffmpeg from reading a protocol name into a path with a colon in it.
    const std::string option = ":-progress " + shell_quoted("file:" + platform::path_text(file));
    return {"--postprocessor-args", "ExtractAudio+ffmpeg_o" + option, "--postprocessor-args",
            "Merger+ffmpeg_o" + option};
}

std::optional<ConversionReading> read_conversion_progress(const std::filesystem::path& file) {
    Result<std::string> text = platform::read_whole_file(file);
    if (!text)
        return std::nullopt;
    return last_conversion_reading(text.value());
}

}  // namespace zv::job
