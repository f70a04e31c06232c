#include "download/tools/deno_archive.h"
#include "download/tools/ffmpeg_archive.h"
#include "download/tools/file_download.h"
#include "download/tools/install_lock.h"
#include "download/tools/tool_install.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_paths.h"
#include "download/tools/tool_releases.h"
#include "download/tools/ytdlp_store.h"
#include "download/tools/ytdlp_update.h"
#include "download/tools/ytdlp_version.h"
#include "platform/file_lock.h"
#include "platform/folders.h"
#include "platform/program_search.h"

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

// The yt-dlp a job runs, and its version's hold when it is one of ours.
struct ChosenYtdlp {
    fs::path path;
    std::shared_ptr<const YtdlpHold> hold;
};

ChosenYtdlp held(std::shared_ptr<const YtdlpHold> hold) {
    fs::path path = hold->executable();
    return {std::move(path), std::move(hold)};
}

std::optional<fs::path> beside_program(std::string_view name) {
    const std::optional<fs::path> own = own_tool_folder();
    if (!own || !platform::is_executable_file(*own / name))
        return std::nullopt;
    return *own / name;
}

// Old versions go while no other window installs; otherwise that window or a later job tidies.
void tidy_unless_busy() {
    auto lock = platform::FileLock::try_acquire(install_lock_path());
    if (lock && lock.value())
        tidy_ytdlp_versions();
}

// The check of a copy of ours, when one is due; the job then runs whatever version is current.
Result<ChosenYtdlp> keep_fresh_then_current(job::SharedJob& job, const ToolSource& source,
                                            ChosenYtdlp chosen) {
    if (!update_check_due(last_update_check(), WallClock::now()))
        return chosen;
    if (Status fresh = keep_ytdlp_fresh(chosen.path, job, source); !fresh)
        return Error{fresh.error()};
    if (auto current = hold_current_ytdlp(); current && current->executable() != chosen.path)
        return held(std::move(current));
    return chosen;
}

// With bin_dir() made and no usable copy anywhere: a new version, unless another window
// installed one while this job waited for its turn.
Result<ChosenYtdlp> install_ytdlp(job::SharedJob& job, const ToolSource& source) {
    constexpr std::string_view stage = "INSTALLATION YT-DLP";
    auto lock = wait_for_install_lock(job, stage);
    if (!lock)
        return Error{lock.error()};
    tidy_ytdlp_versions();
    if (auto current = hold_current_ytdlp())
        return held(std::move(current));
    if (Status installed = install_ytdlp_release(ytdlp_release(source, {}, stage), job);
        !installed) {
        return Error{installed.error()};
    }
    // What was just installed is the latest release: the next check is a day away.
    record_update_check(WallClock::now());
    auto current = hold_current_ytdlp();
    if (!current)
        return Error{"yt-dlp introuvable apr\u00E8s l'installation"};
    return held(std::move(current));
}

Result<ChosenYtdlp> ensure_ytdlp(job::SharedJob& job, const ToolSource& source) {
    if (auto own = beside_program(YTDLP_NAME))
        return ChosenYtdlp{std::move(*own), nullptr};
    // Versions count, as installed tools do, only from a folder nobody else could write into.
    if (platform::trusted_bin_dir()) {
        if (auto current = hold_current_ytdlp()) {
            tidy_unless_busy();
            return keep_fresh_then_current(job, source, held(std::move(current)));
        }
    }
    auto found = find_ytdlp(job);
    if (!found)
        return Error{found.error()};
    if (found.value()) {
        ChosenYtdlp chosen{std::move(*found.value()), nullptr};
        if (!is_installed_ytdlp(chosen.path))
            return chosen;
        // A single file an earlier build installed: its check brings the unpacked release.
        return keep_fresh_then_current(job, source, std::move(chosen));
    }
    // Made private when missing; refused when someone else could have planted in it.
    if (auto bin = platform::prepare_bin_dir(); !bin)
        return Error{bin.error()};
    return install_ytdlp(job, source);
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

ToolPaths with_current_ytdlp(ToolPaths tools) {
    if (!is_installed_ytdlp(tools.ytdlp_path))
        return tools;
    if (auto current = hold_current_ytdlp()) {
        tools.ytdlp_path = current->executable();
        tools.ytdlp_hold = std::move(current);
    }
    return tools;
}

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
    return ToolPaths{std::move(ytdlp.value().path), std::move(ffmpeg).value(),
                     std::move(deno).value(), std::move(ytdlp.value().hold)};
}

}  // namespace zv::tools
