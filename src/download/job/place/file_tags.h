#pragma once
// The tags and the cover a finished file carries, written by yt-dlp and ffmpeg themselves: the
// title, the artist (the track's artist, else the uploader), the date, the album (the site's,
// else the playlist's title) and the track number in a playlist; the description and the
// chapters in MP4, the description as the comment in MP3 (moved into its COMM frame before the
// file is put in place, see comment_frame.h); the date as 2024-05-06. For MP3 and
// MP4, yt-dlp names the video's thumbnail on a line of its own, which the worker makes the cover
// (see cover_art.h). WAV gets its INFO list only.
#include <string>
#include <string_view>
#include <vector>

#include "download/job/output_format.h"

namespace zv::job {

// How the description is cut before it is written: to its first 5,000 characters (YouTube's own
// limit), line feeds and all.
inline constexpr std::string_view DESCRIPTION_CUT =
    "%(description|).5000s:(?s)(?P<description>.+)";

// The same cut for an MP3, where the description is the comment; an empty description empties
// the comment.
inline constexpr std::string_view MP3_COMMENT_CUT =
    "%(description|).5000s:(?s)(?P<meta_comment>.*)";

// Any thread. Appends yt-dlp's arguments for the tags and cover of `format`.
void append_tag_arguments(std::vector<std::string>& arguments, OutputFormat format);

}  // namespace zv::job
