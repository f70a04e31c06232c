#pragma once
// What yt-dlp knows of a video before its download: its length and the sizes of the formats it
// chose. Pure functions, callable from any thread.
#include <optional>
#include <string_view>
#include <vector>

namespace zv::job {

struct StreamSize {
    double bytes = 0.0;  // 0: unknown
    bool exact = false;  // the site gave the size; otherwise yt-dlp estimated it from the bitrate
};

struct MediaPlan {
    std::optional<double> duration;   // seconds, when known and above zero
    std::vector<StreamSize> streams;  // in the order yt-dlp downloads them; never empty
};

// The text after the plan line's marker (see ytdlp_protocol.h); absent when it has fewer pieces
// than the plan's argument prints.
std::optional<MediaPlan> parse_media_plan(std::string_view fields);

}  // namespace zv::job
