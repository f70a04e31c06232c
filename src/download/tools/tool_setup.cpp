#include "download/tools/deno_archive.h"
#include "download/tools/ffmpeg_archive.h"
#include "download/tools/file_download.h"
#include "download/tools/tool_install.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_paths.h"
#include "download/tools/tool_releases.h"
#include "download/tools/ytdlp_update.h"
#include "download/tools/ytdlp_version.h"
#include "platform/folders.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

// The downloaded archives keep their format's extension, which the reader does not need.
constexpr std::string_view kDenoArchive = "deno.zip";

// find_tool as ensure_installed asks for it.
ToolSearch found_as_is(std::string_view name) {
    return [name]() -> Result<std::optional<fs::path>> { return find_tool(name); };
}

// The yt-dlp to run: as found, a copy on PATH only when it is recent enough. A cancel while a
// PATH copy answers ends the search.
Result<std::optional<fs::path>> find_ytdlp(job::SharedJob& job) {
    bool cancelled = false;
    auto stop = [&job] { return job::cancel_was_requested(job); };
    std::optional<fs::path> found = find_tool(YTDLP_NAME, [&](const fs::path& candidate) {
        if (cancelled)
            return false;
        show_check_stage(job);
        switch (judge_path_ytdlp(candidate, stop)) {
            case PathCopy::Use:
                return true;
            case PathCopy::PassOver:
                return false;
            case PathCopy::Cancelled:
                cancelled = true;
                return false;
        }
        return false;
    });
    if (cancelled)
        return Error{std::string(job::CANCEL_MARKER)};
    return found;
}

Result<fs::path> ensure_ytdlp(job::SharedJob& job, const ToolSource& source) {
    const fs::path installed = platform::bin_dir() / YTDLP_NAME;
    auto ytdlp = ensure_installed(
        job, {ytdlp_release(source, installed, "INSTALLATION YT-DLP"), {YTDLP_NAME}},
        [&job] { return find_ytdlp(job); });
    if (!ytdlp)
        return Error{ytdlp.error()};
    if (ytdlp.value().installed_now) {
        // What was just installed is the latest release: the next check is a day away.
        record_update_check(WallClock::now());
    } else if (is_installed_ytdlp(ytdlp.value().path) &&
               update_check_due(last_update_check(), WallClock::now())) {
        if (Status fresh = keep_ytdlp_fresh(installed, job, source); !fresh)
            return Error{fresh.error()};
    }
    return std::move(ytdlp.value().path);
}

Result<fs::path> ensure_ffmpeg(job::SharedJob& job, const ToolSource& source) {
    auto ffmpeg = ensure_installed(job,
                                   {ffmpeg_release(source, platform::bin_dir() / FFMPEG_ARCHIVE),
                                    {FFMPEG_NAME, FFPROBE_NAME},
                                    extract_ffmpeg},
                                   found_as_is(FFMPEG_NAME));
    if (!ffmpeg)
        return Error{ffmpeg.error()};
    return std::move(ffmpeg.value().path);
}

// Nothing when Deno could not be installed: yt-dlp runs without it, as it did before it needed
// one, and the next job tries again. The error is only ever a cancel.
Result<std::optional<fs::path>> ensure_deno(job::SharedJob& job, const ToolSource& source) {
    auto deno = ensure_installed(
        job, {deno_release(source, platform::bin_dir() / kDenoArchive), {DENO_NAME}, extract_deno},
        found_as_is(DENO_NAME));
    if (deno)
        return std::optional<fs::path>(std::move(deno.value().path));
    if (deno.error() == job::CANCEL_MARKER)
        return Error{deno.error()};
    return std::optional<fs::path>();
}

}  // namespace

Result<ToolPaths> ensure_tools(job::SharedJob& job, const ToolSource& source) {
    // yt-dlp first: a failed yt-dlp setup ends the job before ffmpeg is even looked for.
    auto ytdlp = ensure_ytdlp(job, source);
    if (!ytdlp)
        return Error{ytdlp.error()};
    auto ffmpeg = ensure_ffmpeg(job, source);
    if (!ffmpeg)
        return Error{ffmpeg.error()};
    auto deno = ensure_deno(job, source);
    if (!deno)
        return Error{deno.error()};
    return ToolPaths{std::move(ytdlp).value(), std::move(ffmpeg).value(), std::move(deno).value()};
}

}  // namespace zv::tools
