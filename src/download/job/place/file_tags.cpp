#include "download/job/place/file_tags.h"

#include "download/job/run/ytdlp_protocol.h"

namespace zv::job {

void append_tag_arguments(std::vector<std::string>& arguments, OutputFormat format) {
    // The metadata step writes the title, the artist, the date, the description and, into MP4,
    // the chapters. The album and the track number come from the playlist when the site gives
    // none: an empty field matches nothing, so a single video gets neither.
    // ffmpeg is handed every tag on its command line, the description twice (as description
    // and synopsis): one of some hundred kilobytes passes what a command line holds (128 KiB an
    // argument on Linux, 32,767 characters in all on Windows). It is cut to YouTube's own
    // limit, which fits twice into Windows' line even in characters of two UTF-16 units.
    // yt-dlp writes the date as it holds it ("20240506"); players read a date as 2024-05-06.
    arguments.insert(arguments.end(),
                     {"--embed-metadata", "--parse-metadata",
                      "%(album,playlist_title|)s:(?P<album>.+)", "--parse-metadata",
                      "%(track_number,playlist_index|)s:(?P<track_number>\\d+)", "--parse-metadata",
                      "%(upload_date>%Y-%m-%d|)s:(?P<meta_date>.+)", "--parse-metadata"});
    if (format != OutputFormat::Mp3) {
        arguments.emplace_back(DESCRIPTION_CUT);
    } else {
        // MP3 players show the comment, not a frame named "description": the description
        // becomes the comment (none when it is empty, rather than the page's address), and the
        // description itself is emptied so that yt-dlp writes neither it nor its copy.
        arguments.insert(arguments.end(),
                         {std::string(MP3_COMMENT_CUT), "--parse-metadata", ":(?P<description>)"});
    }
    if (format == OutputFormat::Wav)
        return;  // a WAV file has no place for a picture
    // yt-dlp would fetch the picture without any bound on its size or time, and fail the video
    // when it is no picture: it only names it, and the worker fetches and embeds it (see
    // cover_art.h).
    arguments.insert(arguments.end(), {"--print", std::string(COVER_LINE.print)});
    // ffmpeg writes ID3v2.4 by default, which Windows Explorer does not read; the cover's own
    // step writes 2.3 as well. ffmpeg also carries the MP4 source's container fields over as
    // frames of their own, and yt-dlp adds the page's address: an empty value removes them.
    if (format == OutputFormat::Mp3)
        arguments.insert(arguments.end(),
                         {"--postprocessor-args",
                          "Metadata+ffmpeg_o:-id3v2_version 3 -metadata purl= -metadata major_brand="
                          " -metadata minor_version= -metadata compatible_brands="});
}

}  // namespace zv::job
