#include "download/job/place/title_budget.h"

#include <algorithm>

#include "platform/path_limit.h"

namespace zv::job {
namespace {

// What yt-dlp adds after the title in the longest of its names: ".f" and a format number, the
// extension, ".part", "-Frag" and a fragment number, or ".temp" and ".ytdl" beside them; and
// the separator before the name. A byte of the title is at most one unit of a Windows path.
constexpr std::size_t kLongestSuffix = 40;

}  // namespace

std::size_t title_byte_budget(const std::filesystem::path& parts,
                              const std::filesystem::path& made) {
    const std::size_t folder = std::max(platform::path_length(parts), platform::path_length(made));
    const std::size_t limit = platform::child_path_limit();
    if (folder + kLongestSuffix + kShortestTitleBytes >= limit)
        return kShortestTitleBytes;
    return std::min(kLongestTitleBytes, limit - folder - kLongestSuffix);
}

}  // namespace zv::job
