#include "download/shared/text_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zv::job {
namespace {

constexpr double kMiB = 1048576.0;

TEST(FormatSize, KibibytesThenMebibytesWithOneDecimalThenGibibytesWithTwo) {
    struct Case {
        double bytes;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0 KO"},
        {1023, "1 KO"},
        {40 * 1024, "40 KO"},
        {0.5 * kMiB, "512 KO"},
        {kMiB - 1, "1024 KO"},  // rounds up yet stays in kibibytes, as 1024,0 MO does below
        {kMiB, "1,0 MO"},
        {1572864, "1,5 MO"},
        {1073741824, "1,00 GO"},
        {1073741823, "1024,0 MO"},
        {12.34 * kMiB, "12,3 MO"},
        {45.66 * kMiB, "45,7 MO"},
        {1023.96 * kMiB, "1024,0 MO"},  // rounds up to 1024,0 yet stays in mebibytes
        {1.5 * 1024 * kMiB, "1,50 GO"},
        {1234.0 * 1024 * kMiB, "1234,00 GO"},
        // Exact ties go to the even digit.
        {2.5 * 1024, "2 KO"},
        {3.5 * 1024, "4 KO"},
        {1.25 * kMiB, "1,2 MO"},
        {2.25 * kMiB, "2,2 MO"},
        {1.125 * 1024 * kMiB, "1,12 GO"},
        {1.375 * 1024 * kMiB, "1,38 GO"},
        // Just off a tie, the nearest wins.
        {1.25 * kMiB + 1, "1,3 MO"},
        {1.125 * 1024 * kMiB + 1, "1,13 GO"},
        // A decimal that looks like a tie is not one in binary: 1.35 is 1.35000000000000008...
        {1.35 * kMiB, "1,4 MO"},
        {1.45 * kMiB, "1,4 MO"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_size(c.bytes), c.expected) << c.bytes;
    }
}

TEST(FormatSize, ValuesOutsideTheUsualRange) {
    EXPECT_EQ(format_size(std::numeric_limits<double>::infinity()), "INF GO");
    EXPECT_EQ(format_size(std::nan("")), "NAN MO");
    EXPECT_EQ(format_size(-0.5 * kMiB), "-512 KO");
    const std::string huge = format_size(std::numeric_limits<double>::max());
    EXPECT_TRUE(huge.ends_with(",00 GO")) << huge;
}

TEST(FormatSpeed, SizeThenPerSecond) {
    EXPECT_EQ(format_speed(1.2 * kMiB), "1,2 MO/S");
    EXPECT_EQ(format_speed(524288), "512 KO/S");
    EXPECT_EQ(format_speed(40 * 1024), "40 KO/S");
    EXPECT_EQ(format_speed(2048 * kMiB), "2,00 GO/S");
}

TEST(FormatEta, MinutesThenHours) {
    struct Case {
        double seconds;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0:00"},
        {3, "0:03"},
        {42, "0:42"},
        {42.999, "0:42"},
        {605, "10:05"},
        {3599, "59:59"},
        {3599.9, "59:59"},
        {3600, "1:00:00"},
        {3725, "1:02:05"},
        {360000, "100:00:00"},
        {-5, "0:00"},
        {-0.5, "0:00"},
        {std::nan(""), "0:00"},
        {-std::numeric_limits<double>::infinity(), "0:00"},
        // Saturates at the largest unsigned 64-bit value, 18446744073709551615 seconds.
        {std::numeric_limits<double>::infinity(), "5124095576030431:00:15"},
        {1e30, "5124095576030431:00:15"},
        {18446744073709551616.0, "5124095576030431:00:15"},
        // The largest double below 2^64 is exact: 18446744073709549568.
        {std::nextafter(18446744073709551616.0, 0.0), "5124095576030430:26:08"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_eta(c.seconds), c.expected) << c.seconds;
    }
}

}  // namespace
}  // namespace zv::job
