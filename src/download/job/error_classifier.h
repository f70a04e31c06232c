#pragma once
#include <string>
#include <string_view>

namespace zv::job {

// The short French message for one of yt-dlp's error lines (possibly empty). Never fails.
std::string classify_error(std::string_view line);

}  // namespace zv::job
