#include "download/tools/tool_handover.h"

#include <algorithm>
#include <vector>

#include "download/tools/ytdlp_store.h"
#include "download/tools/ytdlp_version.h"
#include "platform/path_text.h"
#include "platform/program_search.h"

namespace zv::tools {

namespace fs = std::filesystem;

std::optional<std::chrono::year_month_day> known_ytdlp_release(const fs::path& ytdlp) {
    // A version folder is named for what the release answered to "--version".
    if (ytdlp.parent_path().parent_path() == ytdlp_versions_dir())
        return ytdlp_release_date(platform::path_text(ytdlp.parent_path().filename()));
    return known_path_release(ytdlp);
}

ToolHandover tool_handover(const ToolPaths& tools) {
    // A tool found on PATH is the first of its name there already: its folder stays where it is.
    ToolHandover handover;
    std::vector<fs::path>& folders = handover.first_on_path;
    const std::vector<fs::path> inherited = platform::path_folders();
    for (const std::optional<fs::path>& tool :
         {tools.deno_path, std::optional(tools.ffmpeg_path), std::optional(tools.ytdlp_path)}) {
        if (!tool || tool->parent_path().empty())
            continue;
        const fs::path folder = tool->parent_path();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end() &&
            std::find(inherited.begin(), inherited.end(), folder) == inherited.end()) {
            folders.push_back(folder);
        }
    }
    const auto released = known_ytdlp_release(tools.ytdlp_path);
    if (tools.deno_path && released && *released >= JS_RUNTIMES_SINCE)
        handover.deno = tools.deno_path;
    return handover;
}

}  // namespace zv::tools
