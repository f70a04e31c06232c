#pragma once
// The progress marker line: the template yt-dlp prints it by, and its values as the worker reads
// them. Pure functions, callable from any thread.
#include <optional>
#include <string_view>

namespace zv::job {

// What a progress line begins with.
inline constexpr std::string_view PROGRESS_MARKER = "__P__";

// yt-dlp's progress template: one marker line per progress update, with the fields of
// ProgressSample in their order, separated by '|'. yt-dlp prints "NA" for what it does not know.
inline constexpr std::string_view PROGRESS_TEMPLATE =
    "download:__P__%(progress.downloaded_bytes)s|%(progress.total_bytes)s|"
    "%(progress.total_bytes_estimate)s|%(progress.speed)s|%(progress.eta)s";
static_assert(PROGRESS_TEMPLATE.size() == 138);
static_assert(
    PROGRESS_TEMPLATE.substr(PROGRESS_TEMPLATE.find(':') + 1).starts_with(PROGRESS_MARKER));

// The five fields yt-dlp prints after "__P__"; a field it could not supply is absent.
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

// The text after "__P__", split at '|': absent with fewer than five pieces; pieces after the
// fifth are ignored.
std::optional<ProgressSample> parse_progress_sample(std::string_view fields);

}  // namespace zv::job
