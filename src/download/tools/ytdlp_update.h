#pragma once
// Keeping the yt-dlp this program installed fresh: at most once a day its SHA-256 is compared
// with the latest release's list, and a copy that differs is replaced by the latest.
#include <chrono>
#include <filesystem>
#include <optional>

#include "download/tools/tool_paths.h"
#include "download/tools/tool_progress.h"
#include "platform/result.h"

namespace zv::tools {

using WallClock = std::chrono::system_clock;

inline constexpr std::chrono::hours kUpdateCheckInterval{24};

// Worker thread. Tells the step Stage::CheckYtdlp (the program asks about a yt-dlp: the release's
// list, or a copy's version) with no detail and nothing to measure, so that no wait of the job
// is an empty headline at 0 %.
void show_check_stage(ToolProgress& progress);

// Whether `ytdlp` is a copy this program installed (and so keeps up to date): one of its
// versions, or the single file earlier builds put in bin_dir().
bool is_installed_ytdlp(const std::filesystem::path& ytdlp);

// bin_dir()/"yt-dlp.checked": the time of the last check, as decimal seconds since the Unix
// epoch and a line feed.
std::filesystem::path update_check_path();

// The recorded time; nothing when there is no record or it is not one.
std::optional<WallClock::time_point> last_update_check();

// Records `when` as the time of the last check. A failure only means the next job checks again.
void record_update_check(WallClock::time_point when);

// A check is due when none is recorded, when kUpdateCheckInterval or more has passed since the
// recorded one, and when the recorded one lies after `now`: the clock was set back since, so the
// record says nothing about how long ago the check really was, and one check costs a few
// kilobytes.
bool update_check_due(std::optional<WallClock::time_point> last, WallClock::time_point now);

// Worker thread, for the yt-dlp installed at `ytdlp` (in bin_dir()), when a check is due. Does
// nothing while another job holds the install lock, nor when the check is no longer due once
// the lock is held (another window made it); otherwise keeps the lock throughout and fetches
// the release's SHA-256 list under Stage::CheckYtdlp and compares its line for our asset
// with the current version's archive hash (or, before there is a version, the single file's).
// When they differ, installs the latest under the stage "MISE À JOUR YT-DLP" as a new version
// beside the others (see install_ytdlp_release), which becomes current for the next job; the
// versions that jobs run stay as they are. The check is optional: either request gives up below the
// rate floor (the source's), and the job goes on with the installed copy. Then records the check,
// also when the check or the update failed or was cancelled: the installed copy stays in use and
// the next attempt comes a day later, so that no job waits for the same slow host again.
//
// The only error is a cancel, for a cancel during the check or the download; the installed
// copy is intact then.
Status keep_ytdlp_fresh(const std::filesystem::path& ytdlp, ToolProgress& progress,
                        const ToolSource& source);

enum class UpdateCheck {
    Unchanged,  // the installed copy is the latest, or the check or the update failed
    Replaced,   // the latest release is installed now
};

// Worker thread. The check and update of keep_ytdlp_fresh, made now whether one is due or not,
// telling whether the installed copy was replaced (Unchanged while another job holds the install
// lock). For a job that failed in a way an outdated
// yt-dlp causes. The only error is a cancel.
Result<UpdateCheck> check_ytdlp_now(const std::filesystem::path& ytdlp, ToolProgress& progress,
                                    const ToolSource& source);

}  // namespace zv::tools
