#pragma once
// The yt-dlp run of a list job: the command of one link (see build_ytdlp_command) with the
// other links in a file it reads them from and, for a list taken up again, where the playlist
// resumes.
#include <filesystem>
#include <span>
#include <string>

#include "platform/command.h"
#include "platform/result.h"

namespace zv::job {

// Worker thread. `command` ends with "--" and the first of `links`. With more than one link,
// they all go into the file `batch_file` instead, one a line, and yt-dlp reads them from there
// ("--batch-file", before the "--"): Windows cuts a command line at 32,767 characters, which a
// long list passes, without a word. With `first_item` above 1 (counted from 1), yt-dlp skips
// the playlist's videos before that one ("--playlist-items N:", before the "--"); with `only`,
// it fetches those of the playlist alone ("--playlist-items 2,4"), which keep their index and so
// their track number. Errors: the operating system's text when the file cannot be written;
// `command` is then as it was.
Status add_list_arguments(platform::Command& command, std::span<const std::string> links,
                          unsigned first_item, const std::filesystem::path& batch_file,
                          std::span<const unsigned> only = {});

}  // namespace zv::job
