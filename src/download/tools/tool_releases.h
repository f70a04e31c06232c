#pragma once
// Where each tool's latest release lies under the download base, and the checksum file that
// vouches for it, as download requests.
#include <filesystem>
#include <string_view>

#include "download/tools/file_download.h"
#include "download/tools/tool_paths.h"

namespace zv::tools {

// The yt-dlp executable, checked against its release's "SHA2-256SUMS", saved as a program.
DownloadRequest ytdlp_release(const ToolSource& source, const std::filesystem::path& destination,
                              Stage stage);

// The ffmpeg archive, checked against its release's "checksums.sha256".
DownloadRequest ffmpeg_release(const ToolSource& source, const std::filesystem::path& destination);

// The Deno archive, checked against the ".sha256sum" file published beside it.
DownloadRequest deno_release(const ToolSource& source, const std::filesystem::path& destination);

}  // namespace zv::tools
