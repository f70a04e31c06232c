#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "download/job/output_format.h"
#include "platform/command.h"
#include "platform/result.h"

namespace zv::job {

// Everything one run of yt-dlp is given: its tools, what it makes, the links, its folders and how
// it reaches the network.
struct YtdlpRun {
    std::filesystem::path ytdlp;
    std::filesystem::path ffmpeg;
    // The JavaScript runtime, handed over by its path ("--js-runtimes deno:<path>"); only for a
    // yt-dlp that knows the option, as older ones refuse to run with it.
    std::optional<std::filesystem::path> deno = {};
    // The folders the child's PATH starts with, in their order, before the inherited PATH (see
    // platform::path_with_folders_first); when PATH can express none of them, `tools_folder`
    // alone (the installed tools' folder), so that any yt-dlp finds the runtime installed there.
    // When neither can be, the child keeps the inherited PATH.
    std::vector<std::filesystem::path> first_on_path = {};
    std::filesystem::path tools_folder = {};

    OutputFormat format = OutputFormat::Mp4;
    // Trimmed, at least one. With more than one, they go into `batch_file` (one a line), which
    // yt-dlp reads them from: Windows cuts a command line at 32,767 characters, which a long list
    // passes, without a word.
    std::vector<std::string> links;
    std::filesystem::path batch_file = {};
    // Counted from 1: above 1, yt-dlp skips the playlist's videos before that one.
    unsigned first_item = 1;
    // When given, the playlist's videos fetched alone instead (a retry of the failed ones), which
    // keep their index and so their track number.
    std::vector<unsigned> only_items = {};

    std::filesystem::path output_folder;  // yt-dlp's home path, where the file is made
    std::filesystem::path temp_folder;    // its temporary path, for the parts
    // The folder the child starts in; empty: the program's own current one.
    std::filesystem::path working_folder = {};
    // Where ffmpeg's audio extraction and merge write their progress (see
    // conversion_progress.h); empty: nowhere.
    std::filesystem::path conversion_progress_file = {};

    std::optional<std::string> cookies_browser = {};  // yt-dlp's name of a browser
    // Handed over as "--proxy": an empty one means a direct connection, whatever yt-dlp would
    // read from the environment or the system. Nothing: yt-dlp's own choice.
    std::optional<std::string> proxy = {};
    // yt-dlp's waits between the videos of a list (see video_pacing.h); empty: none.
    std::vector<std::string> pacing = {};
};

// Worker thread. The command of `run`: every option ("--ignore-config" first, so that no
// configuration file adds any), then "--", then the link when there is only one, so that a link
// that begins with "-" is still read as a link. yt-dlp prints the lines of ytdlp_protocol.h: each
// video begins with its list line (its place and count in a playlist, and the playlist's title),
// then its title, its plan before its download and its file once it is in place. The file gets
// its tags and cover (see file_tags.h). yt-dlp reads the browser's cookies when there is one.
// The environment adds PYTHONIOENCODING=utf-8, YTDLP_NO_PLUGINS=1, the temporary folder as
// TMPDIR, TEMP and TMP, and PATH last (see YtdlpRun::first_on_path). Every path yt-dlp is handed
// goes as ytdlp_path_argument gives it. Writes the batch file when there are several links;
// errors: the operating system's text when it cannot be written.
Result<platform::Command> build_ytdlp_command(const YtdlpRun& run);

// Any thread. `path` as yt-dlp must be given it: yt-dlp expands "~" and environment variables in
// every path it takes (see platform/unexpanded_path.h), so that "$HOME" in a folder's name would
// lead it elsewhere. A path inside the folder `from` (the child's working folder, or the path
// yt-dlp joins it onto) goes relative to it; any other in the form the expansion gives back, or
// else relative to `from` even when that climbs out of it; only when no form survives, as it is.
std::string ytdlp_path_argument(const std::filesystem::path& path,
                                const std::filesystem::path& from);

}  // namespace zv::job
