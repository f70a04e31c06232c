#pragma once
// The tools a job runs, where they are fetched from, and where a tool counts as found. Installing
// what is missing is tool_setup.h's.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "download/tools/rate_floor.h"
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

// Where tools are downloaded from, and how slow a download may be. The program uses the
// defaults; tests point it at their own HTTPS server, hand over that server's certificate
// authority, and give a stalled transfer a shorter grace so as not to wait for it. Verification
// stays on.
struct ToolSource {
    std::string base_url{TOOL_DOWNLOAD_BASE};
    std::filesystem::path ca_file;  // empty: the system's certificate bundle
    RateFloor floor = TRANSFER_FLOOR;
};

// The program's own folder, where a tool counts as placed there for it and is used as it is;
// nothing when that folder is also one of PATH (a system folder such as /usr/bin, whose yt-dlp
// is the system's): a tool there counts as found on PATH. Creates nothing.
std::optional<std::filesystem::path> own_tool_folder();

// The first regular file named `name` in own_tool_folder(), in bin_dir() or in a PATH folder, in
// that order: a copy the user put beside the program is the one meant, the installed one beats a
// system copy that may be years old, and PATH comes last. bin_dir() counts only while it passes
// the data folder's check (see trusted_bin_dir), since whatever lies there is run. ZV_FORCE_SETUP
// present in the environment (any value) leaves PATH out, so that a machine with the tools can
// still try the installation. Creates nothing.
std::optional<std::filesystem::path> find_tool(std::string_view name);

// As find_tool, but a file found in a PATH folder is taken only when `accept_from_path` says so;
// the search goes on past the ones it refuses. It is never asked about the other folders.
std::optional<std::filesystem::path> find_tool(
    std::string_view name,
    const std::function<bool(const std::filesystem::path&)>& accept_from_path);

}  // namespace zv::tools
