#pragma once
// How many bytes of the title yt-dlp may put into its file names. Its partial files lie in the
// job's scratch folder under names much longer than the title ("<title>.f299.mp4.part-Frag12"),
// and on Windows a yt-dlp that is not long-path aware fails past 259 characters, which a long
// user name and a long title reach together. The title is cut so that the longest of them fits.
#include <cstddef>
#include <filesystem>

namespace zv::job {

// The most the title may take: 150 bytes (yt-dlp's own habit), less what the folders' length
// leaves no room for, and never below kShortestTitleBytes, so that a title still names the file.
inline constexpr std::size_t kLongestTitleBytes = 150;
inline constexpr std::size_t kShortestTitleBytes = 16;

// Any thread. The budget for names in `parts` (partial files) and `made` (the finished file),
// both folders of the job's scratch folder, measured as the system counts a path's length
// (platform/path_limit.h).
std::size_t title_byte_budget(const std::filesystem::path& parts,
                              const std::filesystem::path& made);

}  // namespace zv::job
