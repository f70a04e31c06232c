#pragma once
// The folder a playlist's files go into, inside the user's folder and named after the playlist.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zv::job {

// Any thread. `title` as a folder name that both systems take: the characters Windows refuses
// in a name (and control characters) become spaces, runs of spaces one, bidirectional controls
// go, no dot or space at either end (so never "." or ".."), a name Windows keeps for a device
// (CON, NUL, COM1, also "aux.txt") gets a "_" after its first part, at most 80 characters and
// few enough bytes that "name (999)" is a name both systems take; "PLAYLIST" when nothing is
// left.
std::string playlist_folder_name(std::string_view title);

// Worker thread. The playlist's folder inside `output`, made when missing. An existing folder of
// that name is used (its files are kept, as in the user's folder itself); a file of that name is
// left alone and "name (2)" and up are tried. Failure: the operating system's text.
Result<std::filesystem::path> make_playlist_folder(const std::filesystem::path& output,
                                                   std::string_view title);

}  // namespace zv::job
