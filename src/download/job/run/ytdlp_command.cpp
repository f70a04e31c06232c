#include "download/job/run/ytdlp_command.h"

#include <optional>
#include <string>

#include "download/job/run/conversion_progress.h"
#include "download/job/place/file_tags.h"
#include "download/job/place/finished_file.h"
#include "download/job/place/title_budget.h"
#include "download/job/run/ytdlp_protocol.h"
#include "download/shared/data_folders.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/program_search.h"
#include "platform/unexpanded_path.h"

namespace zv::job {
namespace {

// The video's format selection and sort for a choice of MP4: the best video under the bound
// with the best audio, or the best single file under it; with nothing under it, the smallest
// above ("res:N" sorts that way). Up to 1080 lines H.264 comes before the height, as players take
// it everywhere and sites serve it that high; above, sites serve VP9 or AV1 alone, so the height
// comes first there and the codec only parts streams of one height. Either way M4A audio first,
// all merged into MP4.
// MP4 itself keeps the selection it always had, H.264 first and then the tallest: sites serve
// H.264 up to 1080 lines, which its label names.
void append_video_selection(std::vector<std::string>& arguments, OutputFormat format) {
    const int bound = height_bound(format);
    if (format == OutputFormat::Mp4) {
        arguments.insert(arguments.end(), {"-f", "bv*+ba/b", "-S", "vcodec:h264,res,acodec:m4a"});
        return;
    }
    if (bound == 0) {
        arguments.insert(arguments.end(), {"-f", "bv*+ba/b", "-S", "res,vcodec:h264,acodec:m4a"});
        return;
    }
    const std::string under = "[height<=" + std::to_string(bound) + "]";
    const std::string res = "res:" + std::to_string(bound);
    arguments.insert(arguments.end(), {"-f", "bv*" + under + "+ba/b" + under + "/bv*+ba/b", "-S",
                                       bound > 1080 ? res + ",vcodec:h264,acodec:m4a"
                                                    : "vcodec:h264," + res + ",acodec:m4a"});
}

void append_format_tail(std::vector<std::string>& arguments, OutputFormat format) {
    const std::string word(format_word(format));
    switch (format) {
        case OutputFormat::Mp4:
        case OutputFormat::Mp4Best:
        case OutputFormat::Mp4Upto2160:
        case OutputFormat::Mp4Upto1440:
        case OutputFormat::Mp4Upto720:
        case OutputFormat::Mp4Upto480:
            append_video_selection(arguments, format);
            arguments.insert(arguments.end(), {"--merge-output-format", word});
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
        // The stream as served: AAC, else Opus, else the best there is. The extraction copies
        // it into its own container (M4A, .opus) rather than encoding it.
        case OutputFormat::OriginalAudio:
            arguments.insert(arguments.end(), {"-f", "ba[acodec^=mp4a]/ba[acodec=opus]/ba/b", "-x",
                                               "--audio-format", "best"});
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

Result<platform::Command> build_ytdlp_command(const YtdlpRun& run) {
    const bool batch = run.links.size() > 1;
    if (batch) {
        std::string lines;
        for (const std::string& link : run.links)
            lines += link + "\n";
        if (Status written = platform::write_whole_file(run.batch_file, lines); !written)
            return written.failure();
    }
    platform::Command command;
    command.program = run.ytdlp;
    command.working_folder = run.working_folder;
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
        "--print",
        std::string(LIST_LINE.print),
        "--print",
        std::string(TITLE_LINE.print),
        "--print",
        std::string(FILE_LINE.print),
        "--progress-template",
        std::string(PROGRESS_LINE.print),
        "-o",
        video_file_template(title_byte_budget(run.temp_folder / VIDEO_FOLDER_SAMPLE,
                                              run.output_folder / VIDEO_FOLDER_SAMPLE)),
        "-P",
        ytdlp_path_argument(run.output_folder, run.working_folder),
        // yt-dlp joins the temporary path onto the home path.
        "-P",
        "temp:" + ytdlp_path_argument(run.temp_folder, run.output_folder),
        "--ffmpeg-location",
        ytdlp_path_argument(run.ffmpeg, run.working_folder),
        // Its cache (the players' code it worked out) in the data folder, not in the profile.
        "--cache-dir",
        ytdlp_path_argument(folders::data_dir() / "yt-dlp-cache", run.working_folder),
    };
    std::vector<std::string>& arguments = command.arguments;
    append_format_tail(arguments, run.format);
    arguments.insert(arguments.end(), {"--print", std::string(PLAN_LINE.print)});
    if (!run.conversion_progress_file.empty()) {
        for (std::string& argument : conversion_progress_arguments(run.conversion_progress_file))
            arguments.push_back(std::move(argument));
    }
    append_tag_arguments(arguments, run.format);
    if (run.cookies_browser)
        arguments.insert(arguments.end(), {"--cookies-from-browser", *run.cookies_browser});
    if (run.proxy)
        arguments.insert(arguments.end(), {"--proxy", *run.proxy});
    arguments.insert(arguments.end(), run.pacing.begin(), run.pacing.end());
    // The first link leaves the command line with the others: yt-dlp takes the file's links
    // before those of its command line.
    if (batch)
        arguments.insert(arguments.end(),
                         {"--batch-file", ytdlp_path_argument(run.batch_file, run.working_folder)});
    std::string items;
    for (const unsigned item : run.only_items)
        items += (items.empty() ? "" : ",") + std::to_string(item);
    if (items.empty() && run.first_item > 1)
        items = std::to_string(run.first_item) + ":";
    if (!items.empty())
        arguments.insert(arguments.end(), {"--playlist-items", items});
    if (run.deno)
        arguments.insert(arguments.end(),
                         {"--js-runtimes", "deno:" + platform::path_text(*run.deno)});
    // After "--" a link that begins with "-" is still read as a link, never as an option.
    arguments.emplace_back("--");
    if (!batch && !run.links.empty())
        arguments.push_back(run.links.front());
    // No plugins: yt-dlp would import Python code found in its configuration folders, beside
    // itself and on Python's path. Versions that know no such variable ignore it, where an
    // unknown option ("--no-plugin-dirs") would make them refuse to run.
    command.environment = {{"PYTHONIOENCODING", "utf-8"}, {"YTDLP_NO_PLUGINS", "1"}};
    // Its temporary files (a browser's cookie database copied for reading) go with the job's.
    for (const char* name : {"TMPDIR", "TEMP", "TMP"})
        command.environment.emplace_back(name, platform::path_text(run.temp_folder));
    std::optional<std::string> path = platform::path_with_folders_first(run.first_on_path);
    if (!path)
        path = platform::path_with_folder_first(run.tools_folder);
    if (path)
        command.environment.emplace_back("PATH", std::move(*path));
    return command;
}

}  // namespace zv::job
