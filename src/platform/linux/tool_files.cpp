/*
 * Fixes the Linux names of the helper programs and their release archives, choosing by processor
 * at compile time. The extern on each definition is needed because a const at namespace scope is
 * otherwise private to its file.
 */
#include "platform/tool_files.h"

namespace zv::platform {

// Constant initialisers: set before any code runs, whatever the order of the files.
extern const std::string_view YTDLP_NAME = "yt-dlp";
extern const std::string_view FFMPEG_NAME = "ffmpeg";
extern const std::string_view FFPROBE_NAME = "ffprobe";
extern const std::string_view DENO_NAME = "deno";

#if defined(__aarch64__)
extern const std::string_view YTDLP_ASSET = "yt-dlp_linux_aarch64.zip";
extern const std::string_view YTDLP_EXECUTABLE = "yt-dlp_linux_aarch64";
extern const std::string_view FFMPEG_ASSET = "ffmpeg-master-latest-linuxarm64-gpl.tar.xz";
extern const std::string_view DENO_ASSET = "deno-aarch64-unknown-linux-gnu.zip";
#else
// Every processor but aarch64 gets these x86_64 names.
extern const std::string_view YTDLP_ASSET = "yt-dlp_linux.zip";
extern const std::string_view YTDLP_EXECUTABLE = "yt-dlp_linux";
extern const std::string_view FFMPEG_ASSET = "ffmpeg-master-latest-linux64-gpl.tar.xz";
extern const std::string_view DENO_ASSET = "deno-x86_64-unknown-linux-gnu.zip";
#endif

// The same for both processors, unlike the asset names.
extern const std::string_view FFMPEG_ARCHIVE = "ffmpeg.tar.xz";

}  // namespace zv::platform
