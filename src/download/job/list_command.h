#pragma once
// The yt-dlp run of a list job: the command of one link (see build_ytdlp_command) with the
// other links after it and, for a list taken up again, where the playlist resumes.
#include <span>
#include <string>

#include "platform/command.h"

namespace zv::job {

// Any thread. `command` ends with "--" and its one link. Appends `more_links` after it, in their
// order; with `first_item` above 1 (counted from 1), yt-dlp skips the playlist's videos before
// that one ("--playlist-items N:", before the "--").
void add_list_arguments(platform::Command& command, std::span<const std::string> more_links,
                        unsigned first_item);

}  // namespace zv::job
