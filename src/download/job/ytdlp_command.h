#pragma once
#include <filesystem>
#include <optional>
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
// their progress there (see conversion_progress.h).
platform::Command build_ytdlp_command(const std::filesystem::path& ytdlp_path,
                                      const std::filesystem::path& ffmpeg_path,
                                      const std::filesystem::path& output_folder,
                                      const std::filesystem::path& temp_folder, OutputFormat format,
                                      std::string_view link,
                                      const std::filesystem::path& tools_folder,
                                      std::optional<std::string_view> cookies_browser = {},
                                      std::optional<std::string_view> proxy = {},
                                      const std::filesystem::path& conversion_progress_file = {});

}  // namespace zv::job
