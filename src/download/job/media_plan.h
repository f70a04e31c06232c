#pragma once
// What yt-dlp knows of a video before its download: its length and the sizes of the formats it
// chose. Pure functions, callable from any thread.
#include <optional>
#include <string_view>
#include <vector>

namespace zv::job {

// What a plan line begins with (plan_print_template prints it).
inline constexpr std::string_view PLAN_MARKER = "__S__";

// The "--print" argument that makes yt-dlp print one plan line per video before its download:
// the length, the size of the whole choice, then the sizes of the first two formats it chose
// and whether there is a second one. Exact sizes and estimates come apart, as yt-dlp gives them.
std::string_view plan_print_template();

struct StreamSize {
    double bytes = 0.0;  // 0: unknown
    bool exact = false;  // the site gave the size; otherwise yt-dlp estimated it from the bitrate
};

struct MediaPlan {
    std::optional<double> duration;   // seconds, when known and above zero
    std::vector<StreamSize> streams;  // in the order yt-dlp downloads them; never empty
};

// The text after PLAN_MARKER; absent when it has fewer pieces than the template prints.
std::optional<MediaPlan> parse_media_plan(std::string_view fields);

}  // namespace zv::job
