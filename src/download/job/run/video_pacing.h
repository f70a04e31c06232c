#pragma once
// How a job keeps YouTube from limiting the user: the waits yt-dlp makes between the videos of a
// list, and the pauses a job makes when YouTube limits it all the same. Pure functions, callable
// from any thread.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "download/job/output_format.h"

namespace zv::job {

// The figures are yt-dlp's own "-t sleep" preset (its --help gives it: 0.75 s between the
// requests of a video's page, 10 to 20 s before each download), which keeps a list of short
// videos under the few hundred videos an hour from which YouTube limits a session. yt-dlp waits
// before every download, the first one too, so only a list gets them: a single video is not
// slowed at all. An MP4 is two downloads (its video, then its sound), each given half the wait.
struct VideoPacing {
    double request_seconds = 0.75;
    double min_video_seconds = 10.0;
    double max_video_seconds = 20.0;
    // The pauses after YouTube answered with a rate limit, in their order: one each time, then
    // the job fails. yt-dlp says such a limit lasts up to an hour.
    std::vector<std::chrono::seconds> limit_waits = {
        std::chrono::minutes(15), std::chrono::minutes(30), std::chrono::minutes(60)};

    // No waits between videos, and the given pauses: what tests use.
    static VideoPacing none(std::vector<std::chrono::seconds> limit_waits = {});
};

// Whether `link` leads to YouTube (youtube.com and its sub-domains, youtu.be,
// youtube-nocookie.com), with or without its scheme.
bool is_youtube_link(std::string_view link);

// Whether a run of `links` is paced: several links of which one leads to YouTube, or one YouTube
// link that names a playlist or a channel (a video's link with a "list=" is fetched alone).
bool paces_videos(const std::vector<std::string>& links);

// yt-dlp's options for those waits; empty when `pacing` waits for nothing.
std::vector<std::string> pacing_arguments(const VideoPacing& pacing, OutputFormat format);

// The headline of a pause: "YOUTUBE LIMITE LES TÉLÉCHARGEMENTS" for a YouTube link, "LE SITE
// LIMITE LES TÉLÉCHARGEMENTS" for another.
std::string limit_pause_stage(std::string_view first_link);

// "REPRISE DANS 14:32" with what is left of the pause, rounded up to the second.
std::string limit_pause_detail(std::chrono::milliseconds left);

}  // namespace zv::job
