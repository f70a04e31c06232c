#include "download/tools/ffmpeg_archive.h"
#include "download/tools/file_download.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_paths.h"
#include "platform/folders.h"

namespace zv::tools {
namespace {

namespace fs = std::filesystem;

// Release folders under the download base, and the SHA-256 list each publishes.
constexpr std::string_view kYtdlpRelease = "/yt-dlp/yt-dlp/releases/latest/download/";
constexpr std::string_view kYtdlpSums = "SHA2-256SUMS";
constexpr std::string_view kFfmpegRelease = "/yt-dlp/FFmpeg-Builds/releases/download/latest/";
constexpr std::string_view kFfmpegSums = "checksums.sha256";
// The downloaded archive keeps its format's extension, which the reader does not need.
constexpr std::string_view kFfmpegArchive = "ffmpeg.tar.xz";

std::string concat(std::string_view a, std::string_view b, std::string_view c) {
    std::string text(a);
    text.append(b).append(c);
    return text;
}

Result<fs::path> make_bin_dir() {
    fs::path bin = platform::bin_dir();
    std::error_code error;
    fs::create_directories(bin, error);
    if (error)
        return Error{error.message()};
    return bin;
}

Result<fs::path> install_ytdlp(job::SharedJob& job, const ToolSource& source) {
    auto bin = make_bin_dir();
    if (!bin)
        return bin;
    fs::path destination = bin.value() / YTDLP_NAME;
    const DownloadRequest request{concat(source.base_url, kYtdlpRelease, YTDLP_ASSET),
                                  destination,
                                  "INSTALLATION YT-DLP",
                                  concat(source.base_url, kYtdlpRelease, kYtdlpSums),
                                  std::string(YTDLP_ASSET),
                                  FileKind::Program,
                                  source.ca_file};
    if (Status downloaded = download_file(request, job); !downloaded) {
        return Error{downloaded.error()};
    }
    return destination;
}

Result<fs::path> install_ffmpeg(job::SharedJob& job, const ToolSource& source) {
    auto bin = make_bin_dir();
    if (!bin)
        return bin;
    const fs::path archive = bin.value() / kFfmpegArchive;
    const DownloadRequest request{concat(source.base_url, kFfmpegRelease, FFMPEG_ASSET),
                                  archive,
                                  "INSTALLATION FFMPEG",
                                  concat(source.base_url, kFfmpegRelease, kFfmpegSums),
                                  std::string(FFMPEG_ASSET),
                                  FileKind::Data,
                                  source.ca_file};
    if (Status downloaded = download_file(request, job); !downloaded) {
        return Error{downloaded.error()};
    }
    if (Status extracted = extract_ffmpeg(archive, job); !extracted) {
        return Error{extracted.error()};
    }
    return bin.value() / FFMPEG_NAME;
}

}  // namespace

Result<ToolPaths> ensure_tools(job::SharedJob& job, const ToolSource& source) {
    // yt-dlp first: a failed yt-dlp setup ends the job before ffmpeg is even looked for.
    std::optional<fs::path> ytdlp = find_tool(YTDLP_NAME);
    if (!ytdlp) {
        auto installed = install_ytdlp(job, source);
        if (!installed)
            return Error{installed.error()};
        ytdlp = std::move(installed).value();
    }
    std::optional<fs::path> ffmpeg = find_tool(FFMPEG_NAME);
    if (!ffmpeg) {
        auto installed = install_ffmpeg(job, source);
        if (!installed)
            return Error{installed.error()};
        ffmpeg = std::move(installed).value();
    }
    return ToolPaths{std::move(*ytdlp), std::move(*ffmpeg)};
}

}  // namespace zv::tools
