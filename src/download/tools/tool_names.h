#pragma once
// The file names of the tools on this platform, as searched for and as installed.
#include <string_view>

namespace zv::tools {

inline constexpr std::string_view YTDLP_NAME = "yt-dlp";
inline constexpr std::string_view FFMPEG_NAME = "ffmpeg";
inline constexpr std::string_view FFPROBE_NAME =
    "ffprobe";  // installed beside ffmpeg, never searched

}  // namespace zv::tools
