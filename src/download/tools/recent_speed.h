#pragma once
// The speed of a transfer over its last seconds (two for the progress line). The average since
// the start sinks only slowly when a connection stalls; this one reaches zero within a window
// after the last byte, as long as it is also asked while no data comes.
#include <chrono>
#include <cstdint>
#include <deque>

namespace zv::tools {

class RecentSpeed {
  public:
    using Clock = std::chrono::steady_clock;

    // The transfer starts at `start` with nothing received; the speed is taken over `window`.
    explicit RecentSpeed(Clock::time_point start,
                         std::chrono::milliseconds window = std::chrono::seconds(2));

    // `done` bytes in all at `now` (never fewer than before): the bytes per second over the
    // window ending now, or the average since the start while the transfer is younger than that.
    double update(Clock::time_point now, std::uint64_t done);

  private:
    struct Sample {
        Clock::time_point at;
        std::uint64_t done;
    };
    std::chrono::milliseconds window_;
    std::chrono::milliseconds step_;  // between samples, so that a fast transfer keeps a few dozen
    std::deque<Sample> samples_;      // oldest first, at least one, a step apart
};

}  // namespace zv::tools
