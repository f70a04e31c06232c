#pragma once
// The slowest transfer a tool download may be, instead of time limits: a slow connection goes on
// as long as it moves, a dead one ends.
#include <chrono>
#include <cstdint>

namespace zv::tools {

// Once `grace` has passed since the request began, a transfer that brought less than
// `bytes_per_second` on average over the last `window` (or since its start, while it is younger)
// is given up. A connection that cannot be made counts as one that brings nothing.
struct RateFloor {
    std::uint64_t bytes_per_second;
    std::chrono::seconds window;
    std::chrono::seconds grace;
};

// Low enough for any connection that can carry a video at all, high enough that a trickle ends
// within a minute: at 16 KiB/s the largest tool still comes in under three hours.
inline constexpr RateFloor TRANSFER_FLOOR{16 * 1024, std::chrono::seconds(30),
                                          std::chrono::seconds(10)};

}  // namespace zv::tools
