#pragma once
// The values of a progress line (see ytdlp_protocol.h) as the worker reads them. Pure functions,
// callable from any thread.
#include <optional>
#include <string_view>

namespace zv::job {

// The five fields of a progress line, in their order; a field yt-dlp could not supply (it prints
// "NA" for it) is absent.
struct ProgressSample {
    std::optional<double> downloaded;      // bytes
    std::optional<double> total;           // bytes
    std::optional<double> total_estimate;  // bytes, when the total is not known
    std::optional<double> speed;           // bytes per second
    std::optional<double> eta;             // seconds
};

// A decimal number after trimming white space: an optional sign, digits with an optional point,
// an optional exponent, or one of the words "inf", "infinity", "nan" in any case. Anything else
// (yt-dlp's "NA", empty text, hexadecimal) is absent. Too large a number is infinity, too small
// a one zero.
std::optional<double> parse_progress_number(std::string_view text);

// The text after the progress line's marker, split at '|': absent with fewer than five pieces;
// pieces after the fifth are ignored.
std::optional<ProgressSample> parse_progress_sample(std::string_view fields);

}  // namespace zv::job
