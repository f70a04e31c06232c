#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "download/job/output_format.h"
#include "platform/command.h"

namespace zv::job {

// The yt-dlp run of one job: every argument in order ("--ignore-config" first, so that no
// configuration file adds options), the link last after "--", and PYTHONIOENCODING=utf-8 and
// YTDLP_NO_PLUGINS=1 added to the environment. Title and file marker lines carry their text as
// a JSON string literal (see decode_json_string); each video begins with its list line (its
// place and count in a playlist, and the playlist's title). The file gets its tags and cover
// (see file_tags.h). `link` is already trimmed; a list's other links follow it (see
// add_list_arguments). The child's PATH
// starts with `tools_folder` (the installed tools' folder), so that any yt-dlp finds the
// JavaScript runtime installed there; the rest of PATH stays as inherited (see
// platform::path_with_folder_first). With a `cookies_browser` (yt-dlp's name of a browser),
// yt-dlp reads that browser's cookies ("--cookies-from-browser") before the link. A `proxy` is
// handed over as "--proxy" (an empty one means a direct connection, whatever yt-dlp would read
// from the environment or the system). Each video prints its plan line (see media_plan.h) before
// its download; with a `conversion_progress_file`, ffmpeg's audio extraction and merge write
// their progress there (see conversion_progress.h). The child starts in `working_folder` (when
// given), and every path it is handed goes as ytdlp_path_argument gives it.
platform::Command build_ytdlp_command(const std::filesystem::path& ytdlp_path,
                                      const std::filesystem::path& ffmpeg_path,
                                      const std::filesystem::path& output_folder,
                                      const std::filesystem::path& temp_folder, OutputFormat format,
                                      std::string_view link,
                                      const std::filesystem::path& tools_folder,
                                      std::optional<std::string_view> cookies_browser = {},
                                      std::optional<std::string_view> proxy = {},
                                      const std::filesystem::path& conversion_progress_file = {},
                                      const std::filesystem::path& working_folder = {});

// Any thread. `path` as yt-dlp must be given it: yt-dlp expands "~" and environment variables in
// every path it takes (see platform/unexpanded_path.h), so that "$HOME" in a folder's name would
// lead it elsewhere. A path inside the folder `from` (the child's working folder, or the path
// yt-dlp joins it onto) goes relative to it; any other in the form the expansion gives back, or
// else relative to `from` even when that climbs out of it; only when no form survives, as it is.
std::string ytdlp_path_argument(const std::filesystem::path& path,
                                const std::filesystem::path& from);

}  // namespace zv::job
