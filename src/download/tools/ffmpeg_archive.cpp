#include "download/tools/ffmpeg_archive.h"

#include "download/tools/tool_archive.h"
#include "download/tools/tool_names.h"

namespace zv::tools {

Status extract_ffmpeg(const std::filesystem::path& archive, job::SharedJob& job) {
    return unpack_tools(archive,
                        {"EXTRACTION FFMPEG",
                         {FFMPEG_NAME, FFPROBE_NAME},
                         EntryPlace::AnyFolder,
                         "ffmpeg introuvable dans l'archive"},
                        job);
}

}  // namespace zv::tools
