#include "download/tools/deno_archive.h"
#include "download/tools/ffmpeg_archive.h"
#include "download/tools/file_download.h"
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
constexpr std::string_view kFfmpegArchive = "ffmpeg.tar.xz";
constexpr std::string_view kDenoArchive = "deno.zip";

Result<fs::path> make_bin_dir() {
    fs::path bin = platform::bin_dir();
    std::error_code error;
    fs::create_directories(bin, error);
    if (error)
        return Error{error.message()};
    return bin;
}

// Downloads `request` into place and runs `unpack` on what arrived; the result is `tool` in the
// destination's folder.
template <class Unpack>
Result<fs::path> install(job::SharedJob& job, const DownloadRequest& request, std::string_view tool,
                         Unpack unpack) {
    if (Status downloaded = download_file(request, job); !downloaded)
        return Error{downloaded.error()};
    if (Status unpacked = unpack(request.destination, job); !unpacked)
        return Error{unpacked.error()};
    return request.destination.parent_path() / tool;
}

Status nothing_to_unpack(const fs::path&, job::SharedJob&) {
    return Ok{};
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
    auto found = find_ytdlp(job);
    if (!found)
        return Error{found.error()};
    if (std::optional<fs::path> ytdlp = std::move(found).value()) {
        if (is_installed_ytdlp(*ytdlp) && update_check_due(last_update_check(), WallClock::now())) {
            if (Status fresh = keep_ytdlp_fresh(*ytdlp, job, source); !fresh)
                return Error{fresh.error()};
        }
        return std::move(*ytdlp);
    }
    auto bin = make_bin_dir();
    if (!bin)
        return bin;
    auto installed =
        install(job, ytdlp_release(source, bin.value() / YTDLP_NAME, "INSTALLATION YT-DLP"),
                YTDLP_NAME, nothing_to_unpack);
    // What was just installed is the latest release: the next check is a day away.
    if (installed)
        record_update_check(WallClock::now());
    return installed;
}

Result<fs::path> ensure_ffmpeg(job::SharedJob& job, const ToolSource& source) {
    if (std::optional<fs::path> ffmpeg = find_tool(FFMPEG_NAME))
        return std::move(*ffmpeg);
    auto bin = make_bin_dir();
    if (!bin)
        return bin;
    return install(job, ffmpeg_release(source, bin.value() / kFfmpegArchive), FFMPEG_NAME,
                   extract_ffmpeg);
}

// Nothing when Deno could not be installed: yt-dlp runs without it, as it did before it needed
// one, and the next job tries again. The error is only ever a cancel.
Result<std::optional<fs::path>> ensure_deno(job::SharedJob& job, const ToolSource& source) {
    if (std::optional<fs::path> deno = find_tool(DENO_NAME))
        return deno;
    auto bin = make_bin_dir();
    if (!bin)
        return std::optional<fs::path>();
    auto installed =
        install(job, deno_release(source, bin.value() / kDenoArchive), DENO_NAME, extract_deno);
    if (installed)
        return std::optional<fs::path>(std::move(installed).value());
    if (installed.error() == job::CANCEL_MARKER)
        return Error{installed.error()};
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
