#include "platform/tool_files.h"

namespace zv::platform {

// Constant initialisers: set before any code runs, whatever the order of the files.
extern const std::string_view YTDLP_NAME = "yt-dlp.exe";
extern const std::string_view FFMPEG_NAME = "ffmpeg.exe";
extern const std::string_view FFPROBE_NAME = "ffprobe.exe";
extern const std::string_view DENO_NAME = "deno.exe";

// The program is built for x86-64 Windows only; Windows on Arm runs it emulated.
extern const std::string_view YTDLP_ASSET = "yt-dlp_win.zip";
extern const std::string_view YTDLP_EXECUTABLE = "yt-dlp.exe";
extern const std::string_view FFMPEG_ASSET = "ffmpeg-master-latest-win64-gpl.zip";
extern const std::string_view DENO_ASSET = "deno-x86_64-pc-windows-msvc.zip";

extern const std::string_view FFMPEG_ARCHIVE = "ffmpeg.zip";

}  // namespace zv::platform
