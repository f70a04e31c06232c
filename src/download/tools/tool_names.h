#pragma once
// The file names of the tools on this platform, as searched for and as installed.
#include <string_view>

namespace zv::tools {

inline constexpr std::string_view YTDLP_NAME = "yt-dlp";
inline constexpr std::string_view FFMPEG_NAME = "ffmpeg";
inline constexpr std::string_view FFPROBE_NAME =
    "ffprobe";  // installed beside ffmpeg, never searched
// The JavaScript runtime yt-dlp runs YouTube's player code with; the job goes on without it.
inline constexpr std::string_view DENO_NAME = "deno";

// The release files built for this machine: the yt-dlp executable, the ffmpeg archive and the
// Deno archive.
#if defined(__aarch64__)
inline constexpr std::string_view YTDLP_ASSET = "yt-dlp_linux_aarch64";
inline constexpr std::string_view FFMPEG_ASSET = "ffmpeg-master-latest-linuxarm64-gpl.tar.xz";
inline constexpr std::string_view DENO_ASSET = "deno-aarch64-unknown-linux-gnu.zip";
#else
inline constexpr std::string_view YTDLP_ASSET = "yt-dlp_linux";
inline constexpr std::string_view FFMPEG_ASSET = "ffmpeg-master-latest-linux64-gpl.tar.xz";
inline constexpr std::string_view DENO_ASSET = "deno-x86_64-unknown-linux-gnu.zip";
#endif

}  // namespace zv::tools
