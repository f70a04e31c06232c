#pragma once
// One installation into bin_dir(), taken in turn with the other windows of this program: what is
// downloaded, what comes out of it, and what an interrupted one leaves behind.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "download/job/shared_job.h"
#include "download/tools/file_download.h"
#include "platform/result.h"

namespace zv::tools {

struct Installation {
    DownloadRequest request;  // its destination lies in bin_dir()
    // The tools it puts in place beside the destination. The first is the one searched for, and
    // it goes in last.
    std::vector<std::string_view> tools;
    // Takes the tools out of the downloaded archive; none when the download is the tool.
    Status (*unpack)(const std::filesystem::path& archive, job::SharedJob& job) = nullptr;
};

// Where a tool is looked for: the tool, nothing when it is missing, or the job's Failure message.
using ToolSearch = std::function<Result<std::optional<std::filesystem::path>>()>;

struct PlacedTool {
    std::filesystem::path path;
    bool installed_now = false;  // by this call, rather than found
};

// Worker thread. The tool `search` finds, or `installation` run when there is none. Before it
// installs, it creates bin_dir() and takes the install lock (see wait_for_install_lock), then
// clears what an interrupted installation left and searches again: a window that waited finds
// what the other one installed. When a tool is found beside the installation's work files, they
// are cleared the same way (and the tool searched for again) only if the lock is free at once;
// otherwise they are another window's and the tool is used as found. Errors: the search's, the
// lock's, bin_dir()'s creation's (the operating system's text), the download's and the
// unpacking's, unchanged.
Result<PlacedTool> ensure_installed(job::SharedJob& job, const Installation& installation,
                                    const ToolSearch& search);

}  // namespace zv::tools
