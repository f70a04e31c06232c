#include "download/job/place/cover_art.h"

#include <chrono>
#include <string>
#include <system_error>
#include <vector>

#include "platform/command_output.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace zv::job {
namespace {

namespace fs = std::filesystem;

// ffmpeg copies the streams, so this bounds only a disk that has stopped answering.
constexpr std::chrono::minutes kEmbedLimit{30};

enum class PictureKind { None, Jpeg, Other };

PictureKind picture_kind(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xD8\xFF"))
        return PictureKind::Jpeg;
    const bool png = bytes.starts_with("\x89PNG\r\n\x1A\n");
    const bool webp = bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP";
    const bool gif = bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a");
    const bool bmp = bytes.starts_with("BM");
    return png || webp || gif || bmp ? PictureKind::Other : PictureKind::None;
}

// Runs ffmpeg with `arguments` to its end; whether it exited with 0.
bool ran(const fs::path& ffmpeg, std::vector<std::string> arguments,
         const std::function<bool()>& cancelled) {
    std::vector<std::string> all = {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const auto out = platform::run_for_output(platform::Command{ffmpeg, std::move(all), {}},
                                              kEmbedLimit, cancelled, 0);
    return out && out.value().end == platform::OutputEnd::Exited && out.value().exit_code == 0;
}

// "file:" keeps ffmpeg from reading a protocol name into a path with a colon in it.
std::string file_argument(const fs::path& path) {
    return "file:" + platform::path_text(path);
}

class WorkFiles {
  public:
    explicit WorkFiles(std::vector<fs::path> files) : files_(std::move(files)) {}
    WorkFiles(const WorkFiles&) = delete;
    WorkFiles& operator=(const WorkFiles&) = delete;
    ~WorkFiles() {
        for (const fs::path& file : files_) {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    }

  private:
    std::vector<fs::path> files_;
};

}  // namespace

bool embed_cover(const fs::path& file, std::string_view picture, OutputFormat format,
                 const fs::path& ffmpeg, const std::function<bool()>& cancelled) {
    // Neither WAV nor Ogg's Opus takes a picture through ffmpeg's muxers.
    if (format == OutputFormat::Wav || file.extension() == ".opus")
        return false;
    const PictureKind kind = picture_kind(picture);
    if (kind == PictureKind::None)
        return false;
    const fs::path folder = file.parent_path();
    const fs::path fetched = folder / "cover.picture";
    const fs::path jpeg = folder / "cover.jpg";
    fs::path with_cover = folder / "with-cover";
    with_cover += file.extension();
    const WorkFiles work({fetched, jpeg, with_cover});
    if (!platform::write_whole_file(kind == PictureKind::Jpeg ? jpeg : fetched, picture))
        return false;
    if (kind == PictureKind::Other &&
        !ran(ffmpeg,
             {"-i", file_argument(fetched), "-frames:v", "1", "-c:v", "mjpeg", "-pix_fmt",
              "yuvj420p", "-q:v", "2", "-f", "image2", file_argument(jpeg)},
             cancelled))
        return false;
    // The streams are copied as they are and the cover added; the file's own tags and chapters
    // come with its streams, as it is the first input.
    // The cover is mapped first, so that it is the output's stream 0 whatever the file holds;
    // both muxers keep a picture apart from the tracks (MP4's "covr", MP3's APIC frame).
    std::vector<std::string> arguments = {
        "-i", file_argument(file), "-i", file_argument(jpeg), "-map", "1:v:0", "-map", "0",
        "-dn", "-c", "copy", "-disposition:0", "attached_pic"};
    if (format == OutputFormat::Mp3) {
        arguments.insert(arguments.end(),
                         {"-id3v2_version", "3", "-metadata:s:0", "title=Album cover",
                          "-metadata:s:0", "comment=Cover (front)", "-f", "mp3"});
    } else {
        arguments.insert(arguments.end(), {"-f", "mp4"});
    }
    arguments.push_back(file_argument(with_cover));
    if (!ran(ffmpeg, std::move(arguments), cancelled))
        return false;
    std::error_code error;
    fs::rename(with_cover, file, error);
    return !error;
}

}  // namespace zv::job
