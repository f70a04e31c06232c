#include "download/tools/tool_versions.h"

#include <cstdio>

#include "download/tools/ytdlp_store.h"
#include "download/tools/ytdlp_version.h"
#include "platform/command_output.h"
#include "platform/path_text.h"
#include "platform/utf8_text.h"
#include "program_version.h"

namespace zv::tools {
namespace {

constexpr std::string_view kSeparator = " \u00B7 ";

std::string answer_of(const std::filesystem::path& program, std::string_view option,
                      std::string_view prefix, const std::function<bool()>& stop_requested) {
    const platform::Command command{program, {std::string(option)}, {}};
    auto output = platform::run_for_output(command, kToolVersionLimit, stop_requested, 4096);
    if (!output || output.value().end != platform::OutputEnd::Exited)
        return "?";
    return version_in_answer(output.value().standard_output, prefix);
}

// yt-dlp's version as the program knows it already: the name of its version folder, which is what
// it answered to "--version", or the release a PATH copy answered in this run. yt-dlp is not run
// again for it: a failed job's tool has done enough, and may be one that answers nothing else.
std::string known_ytdlp_version(const std::filesystem::path& ytdlp) {
    if (ytdlp.parent_path().parent_path() == ytdlp_versions_dir()) {
        const std::string name = platform::path_text(ytdlp.parent_path().filename());
        if (ytdlp_release_date(name))
            return name;
    }
    if (const auto released = known_path_release(ytdlp)) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d.%02u.%02u", static_cast<int>(released->year()),
                      static_cast<unsigned>(released->month()),
                      static_cast<unsigned>(released->day()));
        return text;
    }
    return "?";
}

}  // namespace

std::string version_in_answer(std::string_view answer, std::string_view prefix) {
    std::string_view line = answer.substr(0, answer.find_first_of("\r\n"));
    line = platform::trim_space(line);
    if (!prefix.empty()) {
        if (!line.starts_with(prefix))
            return "?";
        line = platform::trim_leading_space(line.substr(prefix.size()));
    }
    line = line.substr(0, line.find_first_of(" \t"));
    return line.empty() ? std::string("?") : std::string(line);
}

std::string program_versions_text() {
    return "ZovezaVorarovero " + std::string(PROGRAM_VERSION);
}

std::string tool_versions_text(const ToolPaths& tools,
                               const std::function<bool()>& stop_requested) {
    std::string text = program_versions_text();
    text += std::string(kSeparator) + "yt-dlp " + known_ytdlp_version(tools.ytdlp_path);
    text += std::string(kSeparator) + "ffmpeg " +
            answer_of(tools.ffmpeg_path, "-version", "ffmpeg version ", stop_requested);
    text += std::string(kSeparator) + "Deno " +
            (tools.deno_path ? answer_of(*tools.deno_path, "--version", "deno ", stop_requested)
                             : std::string("absent"));
    return text;
}

}  // namespace zv::tools
