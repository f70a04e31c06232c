/*
 * Names the two programs wanted from a release archive and leaves the unpacking itself to
 * unpack_tools.
 */
#include "download/tools/ffmpeg_archive.h"

#include "download/tools/tool_names.h"
#include "download/tools/tool_wording.h"

namespace zv::tools {

ArchiveTools ffmpeg_tools() {
    return {Stage::ExtractFfmpeg,
            {FFMPEG_NAME, FFPROBE_NAME},
            EntryPlace::AnyFolder,
            missing_in_archive_text("ffmpeg")};
}

// Takes its rules from ffmpeg_tools(), so a change there also reaches a pass over an arriving
// archive.
Status extract_ffmpeg(const std::filesystem::path& archive, ToolProgress& progress) {
    return unpack_tools(archive, ffmpeg_tools(), progress);
}

}  // namespace zv::tools
