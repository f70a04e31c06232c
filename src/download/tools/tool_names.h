#pragma once
// The file names of the tools, as the platform names them.
#include "platform/tool_files.h"

namespace zv::tools {

using platform::DENO_ASSET;
using platform::DENO_NAME;
using platform::FFMPEG_ARCHIVE;
using platform::FFMPEG_ASSET;
using platform::FFMPEG_NAME;
using platform::FFPROBE_NAME;
using platform::YTDLP_ASSET;
using platform::YTDLP_EXECUTABLE;
using platform::YTDLP_NAME;

}  // namespace zv::tools
