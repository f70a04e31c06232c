#pragma once
// The versions a failure's copy names: the program's and those of the tools the job ran, ffmpeg
// and Deno asked of the tool itself, yt-dlp's as the program knows it.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "download/tools/tool_paths.h"

namespace zv::tools {

// How long each tool is given to answer.
inline constexpr std::chrono::milliseconds kToolVersionLimit{10'000};

// The version in a tool's answer to its version option: the first word after `prefix` on its
// first line ("ffmpeg version 7.1.1-1 Copyright…" with "ffmpeg version " gives "7.1.1-1"), or
// the first word of that line without a prefix. "?" when the answer has none.
std::string version_in_answer(std::string_view answer, std::string_view prefix);

// "ZovezaVorarovero 1.0.0" and nothing else: the failure came before any tool was known.
std::string program_versions_text();

// Worker thread; runs ffmpeg and Deno once. "ZovezaVorarovero 1.0.0 · yt-dlp 2025.10.22 · ffmpeg
// 7.1.1 · Deno 2.1.4"; a tool that does not answer (a yt-dlp of neither this program's versions
// nor PATH) is "?", a Deno the job went without "absent".
// `stop_requested` is asked while a tool answers.
std::string tool_versions_text(const ToolPaths& tools, const std::function<bool()>& stop_requested);

}  // namespace zv::tools
