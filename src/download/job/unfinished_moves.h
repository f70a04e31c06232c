#pragma once
// What a cancelled yt-dlp can leave in the output folder. yt-dlp works in its temporary folder
// and moves the finished file into the output folder at the very end; between two volumes that
// move is a copy followed by the removal of the original, so a kill during it leaves a cut-short
// file under the final name while the whole one still lies in the temporary folder.
#include <filesystem>
#include <set>

namespace zv::job {

// Worker thread. The names of the entries of `folder` now; empty when it cannot be read.
std::set<std::filesystem::path> entry_names(const std::filesystem::path& folder);

// Worker thread, once a cancelled yt-dlp has exited and before its temporary folder goes. Removes
// each file of `output_folder` that bears the name of a file in `temp_folder` and was not among
// `names_before` (the output folder's names before yt-dlp started): only a move of this job can
// have made it. Failures are ignored; nothing else is touched.
void remove_unfinished_moves(const std::filesystem::path& temp_folder,
                             const std::filesystem::path& output_folder,
                             const std::set<std::filesystem::path>& names_before);

}  // namespace zv::job
