#pragma once
// Finding the tools a job needs, and installing the missing ones on the job's worker thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "download/shared/shared_job.h"
#include "platform/result.h"
#include "tool_download_base.h"

namespace zv::tools {

class YtdlpHold;

// The tools one job runs: as found (never made canonical) or as installed in bin_dir().
struct ToolPaths {
    std::filesystem::path ytdlp_path;
    std::filesystem::path ffmpeg_path;  // the executable itself; ffprobe lies beside it
    // The JavaScript runtime yt-dlp needs for YouTube; nothing when it could not be installed,
    // and the job runs without it.
    std::optional<std::filesystem::path> deno_path;
    // For a yt-dlp of this program's versions (see ytdlp_store.h): its version, held for as long
    // as any copy of these paths lives, so that no setup removes it under the job. Empty for one
    // found elsewhere.
    std::shared_ptr<const YtdlpHold> ytdlp_hold;
};

// Where tools are downloaded from. The program uses the defaults; tests point it at their own
// HTTPS server and hand over that server's certificate authority. Verification stays on.
struct ToolSource {
    std::string base_url{TOOL_DOWNLOAD_BASE};
    std::filesystem::path ca_file;  // empty: the system's certificate bundle
};

// The program's own folder, where a tool counts as placed there for it and is used as it is;
// nothing when that folder is also one of PATH (a system folder such as /usr/bin, whose yt-dlp
// is the system's): a tool there counts as found on PATH. Creates nothing.
std::optional<std::filesystem::path> own_tool_folder();

// The first regular file named `name` in own_tool_folder(), in bin_dir() (only while it passes
// the data folder's check, see trusted_bin_dir), or (unless ZV_FORCE_SETUP is present in the
// environment) in a PATH folder. Creates nothing.
std::optional<std::filesystem::path> find_tool(std::string_view name);

// As find_tool, but a file found in a PATH folder is taken only when `accept_from_path` says so;
// the search goes on past the ones it refuses. It is never asked about the other folders.
std::optional<std::filesystem::path> find_tool(
    std::string_view name,
    const std::function<bool(const std::filesystem::path&)>& accept_from_path);

// Worker thread. Finds the tools, in this order, then installs what is missing, writing the steps
// into `job`:
// - yt-dlp: a copy next to the program is used as found; then the current version this program
//   unpacked (see ytdlp_store.h), held for the job; then a single-file copy in bin_dir(); one
//   found only on PATH must be recent (see judge_path_ytdlp), or it is passed over. When none is
//   usable, the release archive is installed as a new version. The copy in bin_dir() or its
//   versions is kept fresh (see keep_ytdlp_fresh) when a check is due, and the job runs the
//   version current after it; a copy installed by this call counts as checked now. Versions
//   that are neither current nor held are removed while no other window installs.
// - ffmpeg, as found, or installed from its archive.
// - Deno, as found, or installed from its archive. A failed Deno installation does not fail the
//   call: deno_path stays empty and the next job tries again.
// What is missing is installed in one turn of the install lock, waiting while another job, of
// this program or of another window on the same data folder, changes bin_dir(), and then using
// what that job installed; a stopped installation's leftovers are cleared by the next (see
// find_placed). Several missing tools are fetched at once (see install_in_parallel) under the
// stage "INSTALLATION DES OUTILS": a failure of yt-dlp's or ffmpeg's ends the others and is the
// error, a cancel ends all of them. A lone missing tool is installed under its own stage.
// The error is the job's Failure message, CANCEL_MARKER included (also for a cancel during the
// optional steps).
Result<ToolPaths> ensure_tools(job::SharedJob& job, const ToolSource& source = {});

// Worker thread. `tools` with the current version of ours, held, in place of its yt-dlp when
// that is one of ours too: for a job that runs yt-dlp again after an update.
ToolPaths with_current_ytdlp(ToolPaths tools);

}  // namespace zv::tools
