/*
 * Checks the two steps that decide whether a yt-dlp copy is recent: reading a release date from
 * its printed version, then measuring that date's age against a given day. Both work on plain
 * values, so no program is run.
 */
#include "download/tools/ytdlp_version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zv::tools {
namespace {

using namespace std::chrono;

TEST(YtdlpReleaseDate, ReadsTheDateOfTheFirstLine) {
    struct Case {
        std::string answer;
        std::optional<year_month_day> date;
    };
    // The date needs four, two and two digits with dots between and must exist in the calendar, so
    // 29 February passes in 2024 but not in 2023. A further part is accepted only when numeric.
    const Case cases[] = {
        {"2025.01.15\n", 2025y / January / 15d},
        {"2023.03.04", 2023y / March / 4d},
        {"  2024.12.31 \r\n", 2024y / December / 31d},
        {"2025.01.15.232754\n", 2025y / January / 15d},  // a nightly build
        {"2025.01.15\nWARNING: something else\n", 2025y / January / 15d},
        {"2024.02.29\n", 2024y / February / 29d},
        {"2023.02.29\n", std::nullopt},
        {"2025.13.01\n", std::nullopt},
        {"2025.1.15\n", std::nullopt},
        {"2025-01-15\n", std::nullopt},
        {"2025.01.15.\n", std::nullopt},
        {"2025.01.15.dev0\n", std::nullopt},
        {"2025.01.15 (pip)\n", std::nullopt},
        {"yt-dlp 2025.01.15\n", std::nullopt},
        {"\n2025.01.15\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ytdlp_release_date(c.answer), c.date) << ::testing::PrintToString(c.answer);
    }
}

TEST(IsRecentRelease, AcceptsUpToSixtyDays) {
    // Counting back from 31 March, 31 days reach 28 February, 59 reach 31 January and 60 reach 30
    // January, the last day accepted.
    const year_month_day today = 2025y / March / 31d;
    EXPECT_TRUE(is_recent_release(2025y / March / 31d, today));
    EXPECT_TRUE(is_recent_release(2025y / January / 30d, today)) << "60 days";
    EXPECT_FALSE(is_recent_release(2025y / January / 29d, today)) << "61 days";
    EXPECT_FALSE(is_recent_release(2023y / March / 4d, today)) << "Debian 12's";
    EXPECT_TRUE(is_recent_release(2025y / April / 2d, today)) << "a clock behind the release";
    EXPECT_FALSE(is_recent_release(std::nullopt, today));
}

}  // namespace
}  // namespace zv::tools
