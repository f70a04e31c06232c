#pragma once
// The file names of the tools on this system, and the release files their projects publish for
// this machine. Constants, set before any code runs; any thread.
#include <cstddef>
#include <string_view>

#include "platform/machine.h"

namespace zv::tools {

// A tool's program name with the system's suffix, built at compile time.
class ExecutableName {
  public:
    constexpr explicit ExecutableName(std::string_view stem) {
        for (char c : stem)
            text_[size_++] = c;
        for (char c : platform::EXECUTABLE_SUFFIX)
            text_[size_++] = c;
    }
    constexpr std::string_view view() const { return {text_, size_}; }

  private:
    char text_[16]{};
    std::size_t size_ = 0;
};

inline constexpr ExecutableName kYtdlpName{"yt-dlp"};
inline constexpr ExecutableName kFfmpegName{"ffmpeg"};
inline constexpr ExecutableName kFfprobeName{"ffprobe"};
inline constexpr ExecutableName kDenoName{"deno"};

// The names the tools are searched for and installed under.
inline constexpr std::string_view YTDLP_NAME = kYtdlpName.view();
inline constexpr std::string_view FFMPEG_NAME = kFfmpegName.view();
// Installed beside ffmpeg, never searched.
inline constexpr std::string_view FFPROBE_NAME = kFfprobeName.view();
// The JavaScript runtime yt-dlp runs YouTube's player code with; the job goes on without it.
inline constexpr std::string_view DENO_NAME = kDenoName.view();

// The release files built for one machine: the archive of yt-dlp's unpacked build (the
// executable with its "_internal" folder) and the executable's name in it, the ffmpeg archive
// and the Deno archive; and the name the downloaded ffmpeg archive is kept under until it is
// unpacked (it keeps its format's extension, which the reader does not need).
struct ReleaseFiles {
    std::string_view ytdlp_asset;
    std::string_view ytdlp_executable;
    std::string_view ffmpeg_asset;
    std::string_view deno_asset;
    std::string_view ffmpeg_archive;
};

constexpr ReleaseFiles release_files(platform::System system, platform::Processor processor) {
    // The program is built for x86-64 Windows only; Windows on Arm runs it emulated.
    if (system == platform::System::Windows)
        return {"yt-dlp_win.zip", "yt-dlp.exe", "ffmpeg-master-latest-win64-gpl.zip",
                "deno-x86_64-pc-windows-msvc.zip", "ffmpeg.zip"};
    if (processor == platform::Processor::Arm64)
        return {"yt-dlp_linux_aarch64.zip", "yt-dlp_linux_aarch64",
                "ffmpeg-master-latest-linuxarm64-gpl.tar.xz", "deno-aarch64-unknown-linux-gnu.zip",
                "ffmpeg.tar.xz"};
    // No project builds for other processors; they get the x86-64 files.
    return {"yt-dlp_linux.zip", "yt-dlp_linux", "ffmpeg-master-latest-linux64-gpl.tar.xz",
            "deno-x86_64-unknown-linux-gnu.zip", "ffmpeg.tar.xz"};
}

inline constexpr ReleaseFiles kReleaseFiles = release_files(platform::SYSTEM, platform::PROCESSOR);

inline constexpr std::string_view YTDLP_ASSET = kReleaseFiles.ytdlp_asset;
inline constexpr std::string_view YTDLP_EXECUTABLE = kReleaseFiles.ytdlp_executable;
inline constexpr std::string_view FFMPEG_ASSET = kReleaseFiles.ffmpeg_asset;
inline constexpr std::string_view DENO_ASSET = kReleaseFiles.deno_asset;
inline constexpr std::string_view FFMPEG_ARCHIVE = kReleaseFiles.ffmpeg_archive;

}  // namespace zv::tools
