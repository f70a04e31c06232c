#pragma once
// Making sure a job has its tools: what is found is used where it lies, what is missing is
// installed into bin_dir() inside the job that needs it, so that the program has no installer and
// a tool that went missing comes back with the next job.
#include "download/tools/tool_paths.h"
#include "download/tools/tool_progress.h"
#include "platform/result.h"

namespace zv::tools {

// Worker thread. The tools for one job, telling the installation's steps to `progress`.
// - yt-dlp: one beside the program is the user's choice and used as found. Otherwise this
//   program's own current version (see ytdlp_store.h), held for the job so that no other window's
//   update removes it underneath; then a single-file copy in bin_dir(). One found only on PATH
//   must be recent (see judge_path_ytdlp): sites change, and a distribution's old yt-dlp stops
//   understanding them. The program's own copy is kept fresh (see keep_ytdlp_fresh) when a check
//   is due, and one installed by this call counts as checked now. Versions that are neither
//   current nor held are removed while no other window installs.
// - ffmpeg and Deno, as found, or installed from their archives. Deno only helps yt-dlp with
//   YouTube's scripts, so a failed Deno installation leaves deno_path empty and the job goes on;
//   the next job tries again.
// Everything missing is installed in one turn of the install lock: another job, of this window or
// of another on the same data folder, may be changing bin_dir(), and this one then uses what
// that job installed; a stopped installation's leftovers are cleared by the next (see
// find_placed). Several missing tools are fetched at once (see install_in_parallel) under the
// stage "INSTALLATION DES OUTILS", since a first run would otherwise wait for each in turn; a
// failure of yt-dlp's or ffmpeg's ends the others and is the error, a cancel ends all of them.
// The error is the job's Failure message, a cancel included (also for a cancel during the
// optional steps).
Result<ToolPaths> ensure_tools(ToolProgress& progress, const ToolSource& source = {});

// Worker thread. `tools` with the current version of ours, held, in place of its yt-dlp when
// that is one of ours too: for a job that runs yt-dlp again after an update.
ToolPaths with_current_ytdlp(ToolPaths tools);

}  // namespace zv::tools
