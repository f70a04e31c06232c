#pragma once
// The picture a site names for a video, fetched by the program itself to become the file's cover:
// bounded in size and in time, so that an endless or trickling answer costs neither the disk
// nor the job, which then goes on without a cover.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zv::tools {

struct CoverLimits {
    // Far above any thumbnail a site serves (YouTube's largest are some hundred kilobytes).
    std::uint64_t max_bytes = 8 * 1024 * 1024;
    // For the whole request, connection included.
    std::chrono::milliseconds time_limit{20'000};
};

// Worker thread. The body of `url` (http or https, with the proxy of every download), whole,
// when it came with a status below 400 within `limits`; nothing when it did not, or when
// `cancelled` (asked while it waits and before each piece) said so.
std::optional<std::string> fetch_cover(const std::string& url, const CoverLimits& limits,
                                       const std::function<bool()>& cancelled);

}  // namespace zv::tools
