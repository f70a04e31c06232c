#pragma once
// Finding the tools a job needs, and installing the missing ones on the job's worker thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "download/job/shared_job.h"
#include "platform/result.h"
#include "tool_download_base.h"

namespace zv::tools {

// The tools one job runs: as found (never made canonical) or as installed in bin_dir().
struct ToolPaths {
    std::filesystem::path ytdlp_path;
    std::filesystem::path ffmpeg_path;  // the executable itself; ffprobe lies beside it
};

// Where tools are downloaded from. The program uses the defaults; tests point it at their own
// HTTPS server and hand over that server's certificate authority. Verification stays on.
struct ToolSource {
    std::string base_url{TOOL_DOWNLOAD_BASE};
    std::filesystem::path ca_file;  // empty: the system's certificate bundle
};

// The first regular file named `name` next to the program, in bin_dir(), or (unless
// TVD_FORCE_SETUP is present in the environment) in a PATH folder. Creates nothing.
std::optional<std::filesystem::path> find_tool(std::string_view name);

// Worker thread. Finds yt-dlp and ffmpeg and installs what is missing, yt-dlp first, writing the
// installation steps into `job`. The error is the job's Failure message, CANCEL_MARKER included.
Result<ToolPaths> ensure_tools(job::SharedJob& job, const ToolSource& source = {});

}  // namespace zv::tools
