#include "download/tools/tool_names.h"
#include "download/tools/tool_paths.h"

namespace zv::tools {

Result<ToolPaths> ensure_tools(job::SharedJob& job, const ToolSource& source) {
    (void)job;
    (void)source;
    auto ytdlp = find_tool(YTDLP_NAME);
    auto ffmpeg = find_tool(FFMPEG_NAME);
    if (ytdlp && ffmpeg)
        return ToolPaths{std::move(*ytdlp), std::move(*ffmpeg)};
    return Error{"Installation des outils indisponible"};
}

}  // namespace zv::tools
