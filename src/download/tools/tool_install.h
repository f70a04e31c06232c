#pragma once
// One installation into bin_dir(), taken in turn with the other windows of this program: what is
// downloaded, what comes out of it, and what an interrupted one leaves behind. The steps are
// apart so that several installations can share one turn.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "download/tools/file_download.h"
#include "download/tools/tool_archive.h"
#include "platform/result.h"

namespace zv::tools {

struct Installation {
    DownloadRequest request;  // its destination lies in bin_dir()
    // The tools it puts in place beside the destination. The first is the one searched for, and
    // it goes in last.
    std::vector<std::string_view> tools;
    // Takes the tools out of the downloaded archive; none when the download is the tool.
    Status (*unpack)(const std::filesystem::path& archive, ToolProgress& progress) = nullptr;
    // What `unpack` takes out, when the archive can be unpacked while it arrives (see
    // readable_as_it_arrives); then `unpack` is not called.
    std::optional<ArchiveTools> read_as_it_arrives = std::nullopt;
};

// Where a tool is looked for: the tool, nothing when it is missing, or the job's Failure message.
using ToolSearch = std::function<Result<std::optional<std::filesystem::path>>()>;

struct PlacedTool {
    std::filesystem::path path;
    bool installed_now = false;  // by this call, rather than found
};

// Worker thread. The tool `search` finds; nothing when it is missing. When it is found beside
// the installation's work files, they are cleared (and the tool searched for again) only if the
// install lock is free at once; otherwise they are another window's and the tool is used as
// found. Errors: the search's, unchanged.
Result<std::optional<PlacedTool>> find_placed(const Installation& installation,
                                              const ToolSearch& search);

// Worker thread, with bin_dir() made and the install lock held (see wait_for_install_lock).
// Clears what an interrupted installation left and searches again: a window that waited finds
// what the other one installed. Errors: the search's.
Result<std::optional<PlacedTool>> search_again_locked(const Installation& installation,
                                                      const ToolSearch& search);

// Worker thread, with the install lock held and the tool missing. Downloads and unpacks it: after
// the download, or while it arrives on a thread of its own, into unpacking names that become the
// tools only once the whole archive matched its checksum (a mismatch removes them). Errors: the
// download's and the unpacking's, unchanged, the download's first.
Result<PlacedTool> install_locked(const Installation& installation, ToolProgress& progress);

}  // namespace zv::tools
