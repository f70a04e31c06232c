#include "download/job/ytdlp_command.h"

#include <optional>
#include <string>

#include "download/job/conversion_progress.h"
#include "download/job/media_plan.h"
#include "download/job/file_tags.h"
#include "download/job/finished_file.h"
#include "download/job/progress_parser.h"
#include "download/job/title_budget.h"
#include "download/shared/data_folders.h"
#include "platform/path_text.h"
#include "platform/program_search.h"
#include "platform/unexpanded_path.h"

namespace zv::job {
namespace {

void append_format_tail(std::vector<std::string>& arguments, OutputFormat format) {
    const std::string word(format_word(format));
    switch (format) {
        case OutputFormat::Mp4:
            // The best video with the best audio, or the best single file; H.264 first, then
            // resolution, then M4A audio, merged into MP4.
            arguments.insert(arguments.end(), {"-f", "bv*+ba/b", "-S", "vcodec:h264,res,acodec:m4a",
                                               "--merge-output-format", word});
            break;
        // The audio is encoded anew, so repairing its container first (the M4A and MOOV
        // fix-ups) is work the encoding undoes.
        case OutputFormat::Mp3:
            arguments.insert(arguments.end(), {"-f", "ba/b", "-x", "--audio-format", word,
                                               "--audio-quality", "320K", "--fixup", "never"});
            break;
        case OutputFormat::Wav:
            arguments.insert(arguments.end(),
                             {"-f", "ba/b", "-x", "--audio-format", word, "--fixup", "never"});
            break;
    }
}

}  // namespace

std::string ytdlp_path_argument(const std::filesystem::path& path,
                                const std::filesystem::path& from) {
    const auto relative = [&]() -> std::optional<std::string> {
        if (from.empty())
            return std::nullopt;
        const std::filesystem::path step = path.lexically_relative(from);
        if (step.empty())
            return std::nullopt;
        return platform::unexpanded_path_text(platform::path_text(step));
    };
    const auto inside = [&] {
        const std::filesystem::path step = from.empty() ? from : path.lexically_relative(from);
        return !step.empty() && *step.begin() != "..";
    };
    if (inside()) {
        if (std::optional<std::string> text = relative())
            return *text;
    }
    if (std::optional<std::string> text = platform::unexpanded_path_text(platform::path_text(path)))
        return *text;
    if (std::optional<std::string> text = relative())
        return *text;
    // No form survives the expansion: the path as it is, which holds as long as the variables
    // it seems to name are not set.
    return platform::path_text(path);
}

platform::Command build_ytdlp_command(const std::filesystem::path& ytdlp_path,
                                      const std::filesystem::path& ffmpeg_path,
                                      const std::filesystem::path& output_folder,
                                      const std::filesystem::path& temp_folder, OutputFormat format,
                                      std::string_view link,
                                      const std::filesystem::path& tools_folder,
                                      std::optional<std::string_view> cookies_browser,
                                      std::optional<std::string_view> proxy,
                                      const std::filesystem::path& conversion_progress_file,
                                      const std::filesystem::path& working_folder) {
    platform::Command command;
    command.program = ytdlp_path;
    command.working_folder = working_folder;
    command.arguments = {
        // Configuration files are looked for beside yt-dlp, in the output folder (the home
        // path), in the user's and in the system's folders; one in the output folder could
        // add any option, "--exec" among them. The job's arguments are all it gets.
        "--ignore-config",
        "--newline",
        "--no-playlist",
        "--no-mtime",
        "--encoding",
        "utf-8",
        // "--print" alone would only simulate and hide the progress.
        "--no-simulate",
        "--progress",
        // Where the video stands in a list and the list's title, first: each video of a list
        // begins with this line, before its title.
        "--print",
        "before_dl:__L__%(playlist_index)s|%(playlist_count)s|%(playlist_title)j",
        "--print",
        // As JSON strings, title and path keep every line feed they hold inside their line.
        "before_dl:__T__%(title)j",
        "--print",
        "after_move:__F__%(filepath)j",
        "--progress-template",
        std::string(PROGRESS_TEMPLATE),
        "-o",
        video_file_template(title_byte_budget(temp_folder / VIDEO_FOLDER_SAMPLE,
                                              output_folder / VIDEO_FOLDER_SAMPLE)),
        "-P",
        ytdlp_path_argument(output_folder, working_folder),
        // yt-dlp joins the temporary path onto the home path.
        "-P",
        "temp:" + ytdlp_path_argument(temp_folder, output_folder),
        "--ffmpeg-location",
        ytdlp_path_argument(ffmpeg_path, working_folder),
        // Its cache (the players' code it worked out) in the data folder, not in the profile.
        "--cache-dir",
        ytdlp_path_argument(folders::data_dir() / "yt-dlp-cache", working_folder),
    };
    append_format_tail(command.arguments, format);
    command.arguments.emplace_back("--print");
    command.arguments.emplace_back(plan_print_template());
    if (!conversion_progress_file.empty()) {
        for (std::string& argument : conversion_progress_arguments(conversion_progress_file))
            command.arguments.push_back(std::move(argument));
    }
    append_tag_arguments(command.arguments, format);
    if (cookies_browser) {
        command.arguments.emplace_back("--cookies-from-browser");
        command.arguments.emplace_back(*cookies_browser);
    }
    if (proxy) {
        command.arguments.emplace_back("--proxy");
        command.arguments.emplace_back(*proxy);
    }
    // After "--" a link that begins with "-" is still read as a link, never as an option.
    command.arguments.emplace_back("--");
    command.arguments.emplace_back(link);
    // No plugins: yt-dlp would import Python code found in its configuration folders, beside
    // itself and on Python's path. Versions that know no such variable ignore it, where an
    // unknown option ("--no-plugin-dirs") would make them refuse to run.
    command.environment = {{"PYTHONIOENCODING", "utf-8"}, {"YTDLP_NO_PLUGINS", "1"}};
    // Its temporary files (a browser's cookie database copied for reading) go with the job's.
    for (const char* name : {"TMPDIR", "TEMP", "TMP"})
        command.environment.emplace_back(name, platform::path_text(temp_folder));
    if (std::optional<std::string> path = platform::path_with_folder_first(tools_folder))
        command.environment.emplace_back("PATH", std::move(*path));
    return command;
}

}  // namespace zv::job
