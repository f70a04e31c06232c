#pragma once
// A video's picture made the cover of its finished file by ffmpeg, before the file is put in
// place: as JPEG, which every player shows (a JPEG as it came, any other picture converted),
// never cropped. MP4 keeps it as its cover art, MP3 as its front cover (ID3v2.3). Whatever fails
// leaves the file as it was, without a cover.
#include <filesystem>
#include <functional>
#include <string_view>

#include "download/job/output_format.h"

namespace zv::job {

// Worker thread. Gives `file` (inside a folder of its own in the job's scratch folder, where
// the work files go too) the cover `picture`, a picture file's bytes, with the ffmpeg at
// `ffmpeg`. Returns whether the file has it now; false, and the file unchanged, for a WAV file,
// for bytes that are no JPEG, PNG, WebP, GIF or BMP picture (an error page, say), or when ffmpeg
// fails, and when `cancelled` says so while ffmpeg runs.
bool embed_cover(const std::filesystem::path& file, std::string_view picture, OutputFormat format,
                 const std::filesystem::path& ffmpeg, const std::function<bool()>& cancelled);

}  // namespace zv::job
