#pragma once
// Unpacking ffmpeg and ffprobe from the downloaded release archive.
#include <filesystem>

#include "download/tools/tool_archive.h"
#include "platform/result.h"

namespace zv::tools {

// Worker thread. Visits every entry of `archive` (a ZIP, read by its central directory, or a
// tar.xz) in order and copies each regular file whose base name is exactly "ffmpeg" or
// "ffprobe" (after turning "\" into "/"), flat, into the archive's folder, the last one of a
// name winning. Both are written under temporary names and moved into place only after a full
// pass in which every entry passed the reader's checks, ffprobe first and ffmpeg last, so an
// ffmpeg in place always has its ffprobe beside it (when the archive held one). Then the
// archive is deleted.
//
// Tells the step "EXTRACTION FFMPEG" (unpacking) first and nothing else. Errors: the operating
// system's or the archive reader's text (the archive is kept, nothing is moved into place), or
// "ffmpeg introuvable dans l'archive" when the pass found no ffmpeg.
// What extract_ffmpeg takes out, for a pass over an archive that is still arriving.
ArchiveTools ffmpeg_tools();

Status extract_ffmpeg(const std::filesystem::path& archive, ToolProgress& progress);

}  // namespace zv::tools
