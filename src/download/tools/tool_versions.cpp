#include "download/tools/tool_versions.h"

#include "platform/command_output.h"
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
    text += std::string(kSeparator) + "yt-dlp " +
            answer_of(tools.ytdlp_path, "--version", "", stop_requested);
    text += std::string(kSeparator) + "ffmpeg " +
            answer_of(tools.ffmpeg_path, "-version", "ffmpeg version ", stop_requested);
    text += std::string(kSeparator) + "Deno " +
            (tools.deno_path ? answer_of(*tools.deno_path, "--version", "deno ", stop_requested)
                             : std::string("absent"));
    return text;
}

}  // namespace zv::tools
