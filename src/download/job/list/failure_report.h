#pragma once
// What copying a failure gives, for a search, a forum or a bug report: the French lines the
// screen shows, yt-dlp's own error and warning lines of the job, the link and the versions of
// the program and its tools. Pure, callable from any thread.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "download/shared/shared_job.h"

namespace zv::job {

// At most this many links are named; a longer list says how many more it had.
inline constexpr std::size_t REPORT_LINKS = 10;

// "2 · Ma Playlist (2) · VIDÉO OU PAGE INTROUVABLE": a failed video of a list, its title and its
// reason when they are known.
std::string list_failure_text(const ListFailure& failure);

// The report, one item a line: `french` (each of its lines), then `tool_lines`, then
// "Lien : …" ("Liens : …", one a line, for several), then `versions`.
std::string failure_report(std::span<const std::string> french,
                           std::span<const std::string> tool_lines,
                           std::span<const std::string> links, std::string_view versions);

// The French lines of a list that ended with failures: its tally, then each failure.
std::vector<std::string> list_report_lines(const ListSummary& summary);

}  // namespace zv::job
