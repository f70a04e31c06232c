#pragma once
// How long a path may be. Windows takes at most 259 characters in a path (MAX_PATH less its
// end) from a program that is not long-path aware, or on a system where long paths are not
// enabled, which is the default; Linux takes 4095 bytes.
#include <cstddef>
#include <filesystem>

namespace zv::platform {

// Any thread. The length of `path` as the system counts it against its limits: UTF-16 code units
// on Windows, bytes on Linux.
std::size_t path_length(const std::filesystem::path& path);

// The longest path a child program can be sure to use (yt-dlp.exe may not be long-path aware):
// 259 on Windows, 4095 on Linux.
std::size_t child_path_limit();

// Any thread. Whether `path` is longer than this program itself may use: on Windows past 259
// characters unless the system has long paths enabled; on Linux past 4095 bytes.
bool past_own_path_limit(const std::filesystem::path& path);

}  // namespace zv::platform
