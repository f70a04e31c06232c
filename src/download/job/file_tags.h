#pragma once
// The tags and the cover a finished file carries, written by yt-dlp and ffmpeg themselves: the
// title, the artist (the track's artist, else the uploader), the date, the album (the site's,
// else the playlist's title) and the track number in a playlist; the description and the
// chapters in MP4; the video's thumbnail as the cover of MP3 and MP4, converted to JPEG as the
// site gives it, never cropped. WAV gets its INFO list only. A thumbnail that cannot be fetched
// leaves a file without a cover: yt-dlp only warns.
#include <string>
#include <string_view>
#include <vector>

#include "download/job/output_format.h"

namespace zv::job {

// How the description is cut before it is written: to its first 5,000 characters (YouTube's own
// limit), line feeds and all.
inline constexpr std::string_view DESCRIPTION_CUT =
    "%(description|).5000s:(?s)(?P<description>.+)";

// Any thread. Appends yt-dlp's arguments for the tags and cover of `format`.
void append_tag_arguments(std::vector<std::string>& arguments, OutputFormat format);

}  // namespace zv::job
