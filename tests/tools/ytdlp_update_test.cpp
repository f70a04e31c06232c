/*
 * Checks when the daily yt-dlp check falls due, given the time of the last one.
 */
#include "download/tools/ytdlp_update.h"

#include <gtest/gtest.h>

#include <optional>

namespace zv::tools {
namespace {

using namespace std::chrono_literals;

TEST(UpdateCheckDue, OnceADayAndWheneverTheRecordCannotBeTrusted) {
    // One reading of the clock serves all rows, so the boundary is exact: a record 23:59:59 old is
    // not due, one of 24 hours is.
    const WallClock::time_point now = WallClock::now();
    struct Case {
        const char* name;
        std::optional<WallClock::time_point> last;
        bool due;
    };
    const Case cases[] = {
        {"never checked", std::nullopt, true},
        {"an hour ago", now - 1h, false},
        {"just under a day", now - 24h + 1s, false},
        {"a day", now - 24h, true},
        {"a week", now - 24h * 7, true},
        {"now", now, false},
        {"in the future: the clock went back", now + 1min, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(update_check_due(c.last, now), c.due) << c.name;
    }
}

}  // namespace
}  // namespace zv::tools
