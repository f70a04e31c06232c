#include "download/tools/tool_releases.h"

#include <cstdint>
#include <string>

#include "download/tools/tool_names.h"

namespace zv::tools {
namespace {

// Release folders under the download base, and the SHA-256 list each publishes.
constexpr std::string_view kYtdlpRelease = "/yt-dlp/yt-dlp/releases/latest/download/";
constexpr std::string_view kYtdlpSums = "SHA2-256SUMS";
constexpr std::string_view kFfmpegRelease = "/yt-dlp/FFmpeg-Builds/releases/download/latest/";
constexpr std::string_view kFfmpegSums = "checksums.sha256";
constexpr std::string_view kDenoRelease = "/denoland/deno/releases/latest/download/";
constexpr std::string_view kDenoSumSuffix = ".sha256sum";

// The most each release file may be, about four times what it is today on the largest system
// (yt-dlp some 35 MB, the ffmpeg archive some 130 MB, Deno some 50 MB): room for years of
// growth, while an endless or hostile body stops long before it fills a disk.
constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kYtdlpMaxBytes = 160 * kMiB;
constexpr std::uint64_t kFfmpegMaxBytes = 600 * kMiB;
constexpr std::uint64_t kDenoMaxBytes = 200 * kMiB;

std::string concat(std::string_view a, std::string_view b, std::string_view c) {
    std::string text(a);
    text.append(b).append(c);
    return text;
}

}  // namespace

DownloadRequest ytdlp_release(const ToolSource& source, const std::filesystem::path& destination,
                              Stage stage) {
    return {.tool = "YT-DLP",
            .url = concat(source.base_url, kYtdlpRelease, YTDLP_ASSET),
            .destination = destination,
            .stage = stage,
            .checksum_list_url = concat(source.base_url, kYtdlpRelease, kYtdlpSums),
            .asset_name = std::string(YTDLP_ASSET),
            .kind = FileKind::Program,
            .ca_file = source.ca_file,
            .max_bytes = kYtdlpMaxBytes,
            .floor = source.floor};
}

DownloadRequest ffmpeg_release(const ToolSource& source, const std::filesystem::path& destination) {
    return {.tool = "FFMPEG",
            .url = concat(source.base_url, kFfmpegRelease, FFMPEG_ASSET),
            .destination = destination,
            .stage = Stage::InstallFfmpeg,
            .checksum_list_url = concat(source.base_url, kFfmpegRelease, kFfmpegSums),
            .asset_name = std::string(FFMPEG_ASSET),
            .ca_file = source.ca_file,
            .max_bytes = kFfmpegMaxBytes,
            .floor = source.floor};
}

DownloadRequest deno_release(const ToolSource& source, const std::filesystem::path& destination) {
    const std::string url = concat(source.base_url, kDenoRelease, DENO_ASSET);
    return {.tool = "DENO",
            .url = url,
            .destination = destination,
            .stage = Stage::InstallDeno,
            .checksum_list_url = url + std::string(kDenoSumSuffix),
            .asset_name = std::string(DENO_ASSET),
            .ca_file = source.ca_file,
            .checksum_file = ChecksumFile::SoleHash,
            .max_bytes = kDenoMaxBytes,
            .floor = source.floor};
}

}  // namespace zv::tools
