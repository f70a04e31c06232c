#include "download/job/file_tags.h"

namespace zv::job {

void append_tag_arguments(std::vector<std::string>& arguments, OutputFormat format) {
    // The metadata step writes the title, the artist, the date, the description and, into MP4,
    // the chapters. The album and the track number come from the playlist when the site gives
    // none: an empty field matches nothing, so a single video gets neither.
    // ffmpeg is handed every tag on its command line, the description twice (as description
    // and synopsis): one of some hundred kilobytes passes what a command line holds (128 KiB an
    // argument on Linux, 32,767 characters in all on Windows). It is cut to YouTube's own
    // limit, which fits twice into Windows' line even in characters of two UTF-16 units.
    arguments.insert(
        arguments.end(),
        {"--embed-metadata", "--parse-metadata", "%(album,playlist_title|)s:(?P<album>.+)",
         "--parse-metadata", "%(track_number,playlist_index|)s:(?P<track_number>\\d+)",
         "--parse-metadata", std::string(DESCRIPTION_CUT)});
    if (format == OutputFormat::Wav)
        return;  // a WAV file has no place for a picture
    // yt-dlp would fetch the picture without any bound on its size or time, and fail the video
    // when it is no picture: it only names it, and the worker fetches and embeds it (see
    // cover_art.h).
    arguments.insert(arguments.end(),
                     {"--print", "before_dl:" + std::string(COVER_MARKER) + "%(thumbnail|)j"});
    // ffmpeg writes ID3v2.4 by default, which Windows Explorer does not read; the cover's own
    // step writes 2.3 as well.
    if (format == OutputFormat::Mp3)
        arguments.insert(arguments.end(),
                         {"--postprocessor-args", "Metadata+ffmpeg_o:-id3v2_version 3"});
}

}  // namespace zv::job
