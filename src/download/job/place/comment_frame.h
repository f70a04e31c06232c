#pragma once
// An MP3's comment in the ID3v2 frame players read. ffmpeg writes a "comment" tag as a TXXX frame
// of that name, which music players do not show as the comment; they read COMM. Done in the job's
// scratch folder, before the file is put in place.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zv::job {

// Pure; any thread. `frames` is an ID3v2.3 (`version` 3) or ID3v2.4 (4) tag's frames and
// padding, as they follow its ten-byte header. Returns the same number of bytes with every TXXX
// frame named "comment" gone and its text in one COMM frame (language "und", no short
// description, the same text encoding) where the first one stood, followed by the padding the
// shorter frame leaves; nothing when there is no such frame, or when the frames are not
// understood (a frame with flags, a size past the tag's end, an unknown version), which leaves
// the tag as it was.
std::optional<std::string> comment_in_comm_frame(std::string_view frames, int version);

// Worker thread. Rewrites the tag of `file` (an MP3 in the job's scratch folder) in place as
// comment_in_comm_frame gives it; the tag keeps its size, so the audio does not move. Returns
// whether the file changed; a file without an ID3v2.3 or 2.4 tag, or one with header flags
// (unsynchronisation, an extended header, a footer), is left alone, as is one that cannot be
// read or written.
bool move_comment_to_comm_frame(const std::filesystem::path& file);

}  // namespace zv::job
