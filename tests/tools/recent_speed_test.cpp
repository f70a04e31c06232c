#include "download/tools/recent_speed.h"

#include <gtest/gtest.h>

namespace zv::tools {
namespace {

using namespace std::chrono_literals;

TEST(RecentSpeed, FollowsTheLastSecondsAndFallsToZeroWhenNothingComes) {
    const RecentSpeed::Clock::time_point start{};
    RecentSpeed speed(start);
    // 1 MB a second for five seconds, reported every 50 ms.
    double flowing = 0.0;
    for (int ms = 50; ms <= 5000; ms += 50)
        flowing = speed.update(start + std::chrono::milliseconds(ms), ms * 1000u);
    EXPECT_NEAR(flowing, 1e6, 1e3);
    // Then ten times faster for half a second: the window shows it, an average would not.
    for (int ms = 5050; ms <= 5500; ms += 50)
        flowing =
            speed.update(start + std::chrono::milliseconds(ms), 5'000'000u + (ms - 5000) * 10'000u);
    EXPECT_GT(flowing, 2.5e6);
    // Then nothing, asked about once a second.
    const std::uint64_t done = 10'000'000u;
    EXPECT_GT(speed.update(start + 6500ms, done), 0.0);
    EXPECT_EQ(speed.update(start + 7500ms, done), 0.0);
    EXPECT_EQ(speed.update(start + 8500ms, done), 0.0);
}

TEST(RecentSpeed, IsTheAverageWhileYoungAndNeverDividesByZero) {
    const RecentSpeed::Clock::time_point start{};
    RecentSpeed speed(start);
    EXPECT_EQ(speed.update(start, 1000), 1000 / 0.001);
    EXPECT_DOUBLE_EQ(speed.update(start + 500ms, 2000), 4000.0);
    EXPECT_DOUBLE_EQ(speed.update(start + 1500ms, 3000), 2000.0);
}

// The rate floor's window: a long pause lowers the speed without wiping out what came before.
TEST(RecentSpeed, TakesTheSpeedOverTheWindowItIsGiven) {
    const RecentSpeed::Clock::time_point start{};
    RecentSpeed speed(start, 30s);
    for (int s = 1; s <= 60; ++s)
        speed.update(start + std::chrono::seconds(s), s * 100'000u);
    EXPECT_NEAR(speed.update(start + 70s, 6'000'000u), 2e6 / 30, 1e3);
    EXPECT_NEAR(speed.update(start + 80s, 6'000'000u), 1e6 / 30, 1e3);
    EXPECT_EQ(speed.update(start + 91s, 6'000'000u), 0.0);
}

}  // namespace
}  // namespace zv::tools
