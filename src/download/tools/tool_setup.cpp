#include "download/shared/data_folders.h"
#include "download/tools/deno_archive.h"
#include "download/tools/ffmpeg_archive.h"
#include "download/tools/file_download.h"
#include "download/tools/install_lock.h"
#include "download/tools/parallel_install.h"
#include "download/tools/tool_install.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_setup.h"
#include "download/tools/tool_releases.h"
#include "download/tools/tool_wording.h"
#include "download/tools/ytdlp_store.h"
#include "download/tools/ytdlp_update.h"
#include "download/tools/ytdlp_version.h"
#include "platform/file_lock.h"
#include "platform/program_search.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

// The downloaded archives keep their format's extension, which the reader does not need.
constexpr std::string_view kDenoArchive = "deno.zip";

// find_tool as find_placed asks for it.
ToolSearch found_as_is(std::string_view name) {
    return [name]() -> Result<std::optional<fs::path>> { return find_tool(name); };
}

// The yt-dlp to run: as found, a copy on PATH only when it is recent enough. A cancel while a
// PATH copy answers ends the search.
Result<std::optional<fs::path>> find_ytdlp(ToolProgress& progress) {
    bool cancelled = false;
    auto stop = [&progress] { return progress.cancelled(); };
    std::optional<fs::path> found = find_tool(YTDLP_NAME, [&](const fs::path& candidate) {
        if (cancelled)
            return false;
        show_check_stage(progress);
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
        return cancellation();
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
Result<ChosenYtdlp> keep_fresh_then_current(ToolProgress& progress, const ToolSource& source,
                                            ChosenYtdlp chosen) {
    if (!update_check_due(last_update_check(), WallClock::now()))
        return chosen;
    if (Status fresh = keep_ytdlp_fresh(chosen.path, progress, source); !fresh)
        return fresh.failure();
    if (auto current = hold_current_ytdlp(); current && current->executable() != chosen.path)
        return held(std::move(current));
    return chosen;
}

// The yt-dlp to run as found; nothing when none is usable and a new version is to be installed,
// also when the current version is damaged (`damaged` is then set): it is installed again rather
// than passed over for another copy.
Result<std::optional<ChosenYtdlp>> find_usable_ytdlp(ToolProgress& progress,
                                                     const ToolSource& source, bool& damaged) {
    if (auto own = beside_program(YTDLP_NAME))
        return std::optional<ChosenYtdlp>(ChosenYtdlp{std::move(*own), nullptr});
    // Versions count, as installed tools do, only from a folder nobody else could write into.
    if (folders::trusted_bin_dir()) {
        if (auto vanished = forget_vanished_ytdlp())
            return Error{std::move(*vanished)};
        // The daily check also reads every file: a change that kept a file's size and time.
        const FilesCheck check = update_check_due(last_update_check(), WallClock::now())
                                     ? FilesCheck::Thorough
                                     : FilesCheck::Quick;
        if (auto current = hold_current_ytdlp(&damaged, check)) {
            tidy_unless_busy();
            auto fresh = keep_fresh_then_current(progress, source, held(std::move(current)));
            if (!fresh)
                return fresh.failure();
            return std::optional<ChosenYtdlp>(std::move(fresh).value());
        }
        if (damaged)
            return std::optional<ChosenYtdlp>();
    }
    auto found = find_ytdlp(progress);
    if (!found)
        return found.failure();
    if (!found.value())
        return std::optional<ChosenYtdlp>();
    ChosenYtdlp chosen{std::move(*found.value()), nullptr};
    if (!is_installed_ytdlp(chosen.path))
        return std::optional<ChosenYtdlp>(std::move(chosen));
    // A single file an earlier build installed: its check brings the unpacked release.
    auto fresh = keep_fresh_then_current(progress, source, std::move(chosen));
    if (!fresh)
        return fresh.failure();
    return std::optional<ChosenYtdlp>(std::move(fresh).value());
}

Installation ffmpeg_installation(const ToolSource& source) {
    Installation installation{ffmpeg_release(source, folders::bin_dir() / FFMPEG_ARCHIVE),
                              {FFMPEG_NAME, FFPROBE_NAME},
                              extract_ffmpeg};
    if (readable_as_it_arrives(installation.request.destination))
        installation.read_as_it_arrives = ffmpeg_tools();
    return installation;
}

Installation deno_installation(const ToolSource& source) {
    return {deno_release(source, folders::bin_dir() / kDenoArchive), {DENO_NAME}, extract_deno};
}

// A new yt-dlp version, with the install lock held; `repair` when it replaces a damaged one.
// What was just installed is the latest release: the next check is a day away.
Status install_new_ytdlp(ToolProgress& progress, const ToolSource& source, bool repair) {
    DownloadRequest request =
        ytdlp_release(source, {}, repair ? Stage::RepairYtdlp : Stage::InstallYtdlp);
    if (repair)
        request.purpose = DownloadPurpose::Repair;
    Status installed = install_ytdlp_release(std::move(request), progress);
    if (installed)
        record_update_check(WallClock::now());
    return installed;
}

Status install_tool(const Installation& installation, ToolProgress& progress) {
    auto placed = install_locked(installation, progress);
    if (!placed)
        return placed.failure();
    return Ok{};
}

// The tools as the first look found them; an empty one is missing.
struct FoundTools {
    std::optional<ChosenYtdlp> ytdlp;
    std::optional<fs::path> ffmpeg;
    std::optional<fs::path> deno;
    bool deno_wanted = true;     // false once Deno could not be looked for: the job goes without
    bool ytdlp_damaged = false;  // the current version's files are not those unpacked
};

// Deno is optional: any failure but a cancel only leaves it out.
Status drop_deno_unless_cancel(FoundTools& found, const Error& error) {
    if (error.kind == ErrorKind::Cancelled)
        return error;
    found.deno_wanted = false;
    return Ok{};
}

// With bin_dir() made and the install lock held: what another window installed while this
// job waited counts, and what an interrupted installation left goes.
Status search_again(FoundTools& found, const Installation& ffmpeg, const Installation& deno) {
    if (!found.ytdlp) {
        tidy_ytdlp_versions();
        // A damaged version is judged as closely as before: another window may have mended it.
        const FilesCheck check = found.ytdlp_damaged ? FilesCheck::Thorough : FilesCheck::Quick;
        if (auto current = hold_current_ytdlp(nullptr, check))
            found.ytdlp = held(std::move(current));
    }
    if (!found.ffmpeg) {
        auto again = search_again_locked(ffmpeg, found_as_is(FFMPEG_NAME));
        if (!again)
            return again.failure();
        if (again.value())
            found.ffmpeg = std::move(again.value()->path);
    }
    if (!found.deno && found.deno_wanted) {
        auto again = search_again_locked(deno, found_as_is(DENO_NAME));
        if (!again)
            return drop_deno_unless_cancel(found, again.failure());
        if (again.value())
            found.deno = std::move(again.value()->path);
    }
    return Ok{};
}

// Installs what `found` lacks in one turn of the install lock: a lone tool under its own stage
// on this thread, several at once.
Status install_missing(ToolProgress& progress, const ToolSource& source, FoundTools& found) {
    const Installation ffmpeg = ffmpeg_installation(source);
    const Installation deno = deno_installation(source);
    const bool required_missing = !found.ytdlp || !found.ffmpeg;
    const int missing =
        int{!found.ytdlp} + int{!found.ffmpeg} + int{!found.deno && found.deno_wanted};
    const Stage ytdlp_stage = found.ytdlp_damaged ? Stage::RepairYtdlp : Stage::InstallYtdlp;
    const Stage stage = missing > 1     ? Stage::InstallTools
                        : !found.ytdlp  ? ytdlp_stage
                        : !found.ffmpeg ? ffmpeg.request.stage
                                        : deno.request.stage;
    // Made private when missing; refused when someone else could have planted in it.
    auto bin = folders::prepare_bin_dir();
    auto lock =
        bin ? wait_for_install_lock(progress, stage) : Result<platform::FileLock>(bin.failure());
    if (!lock) {
        if (required_missing)
            return lock.failure();
        return drop_deno_unless_cancel(found, lock.failure());
    }
    if (Status searched = search_again(found, ffmpeg, deno); !searched)
        return searched;

    std::vector<ParallelInstall> installs;
    if (!found.ytdlp) {
        installs.push_back({[&](ToolProgress& own) {
            return install_new_ytdlp(own, source, found.ytdlp_damaged);
        }});
    }
    if (!found.ffmpeg) {
        installs.push_back({[&](ToolProgress& own) { return install_tool(ffmpeg, own); }});
    }
    const bool deno_installs = !found.deno && found.deno_wanted;
    if (deno_installs) {
        installs.push_back(
            {[&](ToolProgress& own) { return install_tool(deno, own); }, Need::Optional});
    }
    std::vector<Status> statuses;
    if (installs.size() == 1) {
        statuses.push_back(installs.front().run(progress));
        if (!statuses.back() && installs.front().need == Need::Required)
            return statuses.back();
    } else if (installs.size() > 1) {
        auto all = install_in_parallel(progress, Stage::InstallTools, installs);
        if (!all)
            return all.failure();
        statuses = std::move(all).value();
    }
    if (!found.ytdlp) {
        auto current = hold_current_ytdlp();
        if (!current)
            return Error{std::string(YTDLP_MISSING_AFTER_INSTALL)};
        found.ytdlp = held(std::move(current));
    }
    if (!found.ffmpeg)
        found.ffmpeg = folders::bin_dir() / FFMPEG_NAME;
    if (deno_installs) {
        if (!statuses.back())
            return drop_deno_unless_cancel(found, statuses.back().failure());
        found.deno = folders::bin_dir() / DENO_NAME;
    }
    return Ok{};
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

Result<ToolPaths> ensure_tools(ToolProgress& progress, const ToolSource& source) {
    FoundTools found;
    auto ytdlp = find_usable_ytdlp(progress, source, found.ytdlp_damaged);
    if (!ytdlp)
        return ytdlp.failure();
    found.ytdlp = std::move(ytdlp).value();
    auto ffmpeg = find_placed(ffmpeg_installation(source), found_as_is(FFMPEG_NAME));
    if (!ffmpeg)
        return ffmpeg.failure();
    if (ffmpeg.value())
        found.ffmpeg = std::move(ffmpeg.value()->path);
    auto deno = find_placed(deno_installation(source), found_as_is(DENO_NAME));
    if (!deno) {
        if (Status dropped = drop_deno_unless_cancel(found, deno.failure()); !dropped)
            return dropped.failure();
    } else if (deno.value()) {
        found.deno = std::move(deno.value()->path);
    }
    if (!found.ytdlp || !found.ffmpeg || (!found.deno && found.deno_wanted)) {
        if (Status installed = install_missing(progress, source, found); !installed)
            return installed.failure();
    }
    return ToolPaths{std::move(found.ytdlp->path), std::move(*found.ffmpeg), std::move(found.deno),
                     std::move(found.ytdlp->hold)};
}

}  // namespace zv::tools
