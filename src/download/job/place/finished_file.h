#pragma once
// How a job's file reaches the user's folder. yt-dlp makes it inside the job's scratch folder,
// never in the user's folder, so that nothing already there can become its input, be converted
// away or be overwritten. The worker then puts it into the user's folder under a name nobody
// holds: the title's own name (as both systems take it: see portable_name.h), else
// "name (2).ext", "name (3).ext" and so on. A file already
// there with exactly the same bytes is the same download made before, and is the answer as it
// is. The final name never holds anything but a whole file; only a copy of this job's own, under
// a hidden name of its own, is ever removed.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "download/shared/shared_job.h"

namespace zv::job {

inline constexpr std::string_view kSeveralVideosMessage =
    "CE LIEN DONNE PLUSIEURS VIDÉOS \xC2\xB7 COLLEZ LE LIEN D'UNE SEULE";

// Any thread. Where yt-dlp names each video's file inside `made`: a folder of the video's own
// (its number in the run), then the title cut to at most `title_bytes` bytes and the extension.
// Two videos of one run that share a title never meet there, so yt-dlp never takes one's file
// for the other's, while the name put into the user's folder stays the title's.
std::string video_file_template(std::size_t title_bytes);
// A video's folder as the numbering names it (five digits), to measure the paths beneath it.
inline constexpr std::string_view VIDEO_FOLDER_SAMPLE = "00001";

// Where one job lets yt-dlp work: `parts` for its partial files, `made` for what it finishes
// (its home path). Both lie inside the job's scratch folder, where yt-dlp runs: a relative path
// it reports is read from there.
struct JobFolders {
    std::filesystem::path parts;
    std::filesystem::path made;
    std::filesystem::path output;  // the user's folder
};

// Worker thread, once yt-dlp ended with success and no cancel was seen. `reported` is the file
// yt-dlp named last, if any. Success with the file in the user's folder (nothing of it left in
// `made`), or without a file when
// yt-dlp neither made nor named one; Failure when it made more than one, or named one it did not
// make in `made`; the cancel marker when a cancel
// arrives before the file is in place; the disk-full message or the operating system's text
// when the copy into the user's folder fails. The scratch folder is the caller's to remove.
JobOutcome place_finished_file(const std::optional<std::filesystem::path>& reported,
                               const JobFolders& folders, SharedJob& job);

// Worker thread, for each video of a list as soon as yt-dlp reports its file: puts `reported`
// into the folder `into` (the user's folder or a playlist's folder in it) under the same rules,
// while yt-dlp goes on with the next video. Success with the file's place; Failure when
// `reported` is no file of yt-dlp's inside `made`, and as place_finished_file otherwise.
JobOutcome place_list_file(const std::filesystem::path& reported, const JobFolders& folders,
                           const std::filesystem::path& into, SharedJob& job);

// Worker thread. The file `reported` names (relative to the scratch folder, or not) when it is
// one yt-dlp made in a video's folder inside `made`; nothing otherwise.
std::optional<std::filesystem::path> made_file(const std::filesystem::path& reported,
                                               const JobFolders& folders);

// Worker thread. The message for a disk that yt-dlp found full: it writes only into the
// scratch folder, which the message names when the user's folder lies on another disk.
std::string scratch_disk_full_message(const JobFolders& folders);

}  // namespace zv::job
