#pragma once
// The names the tools have on this system: as searched for and installed, and as the projects
// publish them for this machine. Constant from the start of the program; any thread.
#include <string_view>

namespace zv::platform {

extern const std::string_view YTDLP_NAME;
extern const std::string_view FFMPEG_NAME;
extern const std::string_view FFPROBE_NAME;  // installed beside ffmpeg, never searched
// The JavaScript runtime yt-dlp runs YouTube's player code with; the job goes on without it.
extern const std::string_view DENO_NAME;

// The release files built for this machine: the archive of yt-dlp's unpacked build (the
// executable with its "_internal" folder), the ffmpeg archive and the Deno archive.
extern const std::string_view YTDLP_ASSET;
// The executable's name in YTDLP_ASSET.
extern const std::string_view YTDLP_EXECUTABLE;
extern const std::string_view FFMPEG_ASSET;
extern const std::string_view DENO_ASSET;

// The name the downloaded ffmpeg archive is kept under until it is unpacked; it keeps its
// format's extension, which the reader does not need.
extern const std::string_view FFMPEG_ARCHIVE;

}  // namespace zv::platform
