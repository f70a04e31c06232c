#pragma once
// The length of a file yt-dlp downloaded, read by ffprobe, for a video whose page stated none (a
// bare file's link): the conversion that follows can then be measured against it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace zv::job {

// ffprobe's answer to "-show_entries format=duration" in its plain form ("12.500000"): the
// length in seconds, when it is a number above zero. Callable from any thread.
std::optional<double> probed_length(std::string_view output);

// The complete file a download left in `parts` (the largest one: a merge's video before its
// sound), without yt-dlp's partial and fragment files. Absent when there is none, as until yt-dlp
// has given a finished download its name, a moment after its last progress line. Callable from
// any thread; tolerates files that vanish while it looks.
std::optional<std::filesystem::path> downloaded_file(const std::filesystem::path& parts);

// Worker thread: the length of `file` from `ffprobe`, bounded to a few seconds and ended early
// when `stop` says so. Absent when there is no ffprobe or no length in its answer.
std::optional<double> media_length(const std::filesystem::path& file,
                                   const std::filesystem::path& ffprobe,
                                   const std::function<bool()>& stop);

}  // namespace zv::job
