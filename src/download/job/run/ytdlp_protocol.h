#pragma once
// The lines yt-dlp prints for the job besides its own output: the arguments that make it print
// them, and the reading of one back. Each kind of line begins with a marker of its own and
// carries its fields separated by '|'; a title, a path or an address comes as a JSON string
// literal (see json_string.h), so that none of its characters can end the line or start another.
// Pure: callable from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "download/job/run/media_plan.h"
#include "download/job/run/progress_parser.h"

namespace zv::job {

// One kind of line: what it begins with, and the argument yt-dlp prints it by (the moment it
// prints it, a colon, then the marker and the fields).
struct MarkedLineKind {
    std::string_view marker;
    std::string_view print;
};

// Where the video stands in a list and the list's title, first: each video of a list begins with
// this line, before its title.
inline constexpr MarkedLineKind LIST_LINE{
    "__L__", "before_dl:__L__%(playlist_index)s|%(playlist_count)s|%(playlist_title)j"};
inline constexpr MarkedLineKind TITLE_LINE{"__T__", "before_dl:__T__%(title)j"};
// The file once it is moved into place: the last one printed is the job's.
inline constexpr MarkedLineKind FILE_LINE{"__F__", "after_move:__F__%(filepath)j"};
// The video's thumbnail, which the worker makes the cover; an empty string when the site names
// none.
inline constexpr MarkedLineKind COVER_LINE{"__C__", "before_dl:__C__%(thumbnail|)j"};
// The plan of each video before its download: the length, the size of the whole choice, then the
// sizes of the first two formats it chose and whether there is a second one. Exact sizes and
// estimates come apart, as yt-dlp gives them.
inline constexpr MarkedLineKind PLAN_LINE{
    "__S__",
    "before_dl:__S__%(duration)s|%(filesize)s|%(filesize_approx)s|"
    "%(requested_formats.0.filesize)s|%(requested_formats.0.filesize_approx)s|"
    "%(requested_formats.1.filesize)s|%(requested_formats.1.filesize_approx)s|"
    "%(requested_formats.1.format_id)s"};
// One line per progress update, with the fields of ProgressSample in their order. Its argument
// goes with "--progress-template", the others with "--print".
inline constexpr MarkedLineKind PROGRESS_LINE{
    "__P__",
    "download:__P__%(progress.downloaded_bytes)s|%(progress.total_bytes)s|"
    "%(progress.total_bytes_estimate)s|%(progress.speed)s|%(progress.eta)s"};

// What a progress line begins with; the line queue keeps only the newest of those in a row.
inline constexpr std::string_view PROGRESS_MARKER = PROGRESS_LINE.marker;

namespace detail {
constexpr bool prints_its_marker(MarkedLineKind kind) {
    const std::size_t colon = kind.print.find(':');
    return colon != std::string_view::npos && kind.print.substr(colon + 1).starts_with(kind.marker);
}
}  // namespace detail
static_assert(detail::prints_its_marker(LIST_LINE) && detail::prints_its_marker(TITLE_LINE) &&
              detail::prints_its_marker(FILE_LINE) && detail::prints_its_marker(COVER_LINE) &&
              detail::prints_its_marker(PLAN_LINE) && detail::prints_its_marker(PROGRESS_LINE));
static_assert(PROGRESS_LINE.print.size() == 138);

// What the line that begins each video says of the list it comes from.
struct ListPlace {
    std::optional<unsigned> index;  // where the video stands in it, from 1
    std::optional<unsigned> count;  // how many videos it holds, when known
    std::string title;              // the list's title; empty when it has none
    // A video with an index belongs to a list, which is one video only when its count says so:
    // a page with one video is such a list, while a long playlist may not know its count yet.
    bool several() const { return index && count != 1u; }
    bool operator==(const ListPlace&) const = default;
};

struct TitleLine {
    std::string title;  // UTF-8 as yt-dlp gave it, not yet made fit for display
};
struct FileLine {
    std::string path;  // UTF-8
};
struct CoverLine {
    std::string url;  // empty: the site names no thumbnail
};
// A line that begins with a marker but is not what its argument prints: some text of the video's
// (a title printed by yt-dlp itself, a site's message) that happens to start that way. It counts
// for nothing, not even as yt-dlp's own output.
struct UnreadableLine {};

using MarkedLine =
    std::variant<ListPlace, TitleLine, FileLine, CoverLine, MediaPlan, ProgressSample,
                 UnreadableLine>;

// What `text` (a whole line, from either stream) says; nothing when it begins with no marker,
// that is when it is yt-dlp's own output. A list line's numbers are absent where yt-dlp printed
// "NA", and its title empty where yt-dlp printed null.
std::optional<MarkedLine> read_marked_line(std::string_view text);

}  // namespace zv::job
