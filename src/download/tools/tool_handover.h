#pragma once
// What yt-dlp's command is given so that it runs the job's own tools: their folders first on its
// PATH, and Deno by its path when the yt-dlp knows the option for it.
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "download/tools/tool_paths.h"

namespace zv::tools {

// The first release with "--js-runtimes"; older ones refuse to run with an option they do not
// know.
inline constexpr std::chrono::year_month_day JS_RUNTIMES_SINCE{
    std::chrono::year(2025), std::chrono::month(11), std::chrono::day(12)};

// The release `ytdlp` is known to be, without running it: the name of its version folder for
// one of ours, what it answered for a PATH copy judged in this run; nothing otherwise.
std::optional<std::chrono::year_month_day> known_ytdlp_release(const std::filesystem::path& ytdlp);

// What yt-dlp's command is to be given so that it runs the job's own tools.
struct ToolHandover {
    // The folders of the job's tools (Deno's, ffmpeg's, yt-dlp's, each once, the program's own
    // folder included when a tool lies there; none that is on PATH already), for the child's PATH
    // to start with.
    std::vector<std::filesystem::path> first_on_path;
    // Deno, to hand over by its path: only when there is one and the yt-dlp is known to be
    // JS_RUNTIMES_SINCE or newer.
    std::optional<std::filesystem::path> deno;
};

// Worker thread. Runs nothing.
ToolHandover tool_handover(const ToolPaths& tools);

}  // namespace zv::tools
