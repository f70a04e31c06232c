/*
 * Checks how the position of a running conversion is read from the progress text ffmpeg writes.
 * The text is a run of key=value blocks, each closed by a progress= line, and the last closed
 * block with a position gives the seconds done, the speed if known and whether ffmpeg has ended.
 * The parser is tried on strings first, then through a file.
 */
#include "download/job/run/conversion_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace zv::job {
namespace {

// Two blocks as ffmpeg 5 writes them, the first before any output.
const std::string kStart =
    "bitrate=N/A\ntotal_size=0\nout_time_us=N/A\nout_time_ms=N/A\nout_time=N/A\n"
    "dup_frames=0\ndrop_frames=0\nspeed=N/A\nprogress=continue\n";
// Despite its name out_time_ms counts microseconds, as out_time_us does: 120000000 is the 120 s
// that out_time spells 00:02:00.
const std::string kMiddle =
    "bitrate= 320.0kbits/s\ntotal_size=4800000\nout_time_us=120000000\n"
    "out_time_ms=120000000\nout_time=00:02:00.000000\ndup_frames=0\ndrop_frames=0\n"
    "speed=48.2x\nprogress=continue\n";

TEST(ConversionProgress, TheLastWholeBlockCounts) {
    EXPECT_FALSE(last_conversion_reading("").has_value());
    EXPECT_FALSE(last_conversion_reading(kStart).has_value()) << "no position yet";

    auto reading = last_conversion_reading(kStart + kMiddle);
    ASSERT_TRUE(reading.has_value());
    EXPECT_DOUBLE_EQ(reading->out_seconds, 120.0);
    EXPECT_EQ(reading->speed, 48.2);
    EXPECT_FALSE(reading->ended);

    // A block ffmpeg is still writing is not read: the one before it stands.
    reading = last_conversion_reading(kMiddle + "bitrate= 320.0kbits/s\nout_time_us=180000000\n"
                                                "speed=50x\nprogr");
    ASSERT_TRUE(reading.has_value());
    EXPECT_DOUBLE_EQ(reading->out_seconds, 120.0);

    // Without out_time_us the other key is read in the same unit: 3600000000 / 1000000 = 3600 s. A
    // speed of N/A leaves only the speed empty.
    reading = last_conversion_reading(kMiddle +
                                      "out_time_ms=3600000000\nspeed=N/A\nprogress=end\n");
    ASSERT_TRUE(reading.has_value());
    EXPECT_DOUBLE_EQ(reading->out_seconds, 3600.0) << "an old ffmpeg's out_time_ms serves too";
    EXPECT_FALSE(reading->speed.has_value());
    EXPECT_TRUE(reading->ended);
}

TEST(ConversionProgress, ReadsTheFileFfmpegWrites) {
    test::TempDir dir{"zv-conversion"};
    EXPECT_FALSE(read_conversion_progress(dir / "progress.txt").has_value())
        << "ffmpeg has not started";
    test::write_file(dir / "progress.txt", kStart + kMiddle);
    const auto reading = read_conversion_progress(dir / "progress.txt");
    ASSERT_TRUE(reading.has_value());
    EXPECT_DOUBLE_EQ(reading->out_seconds, 120.0);
}

}  // namespace
}  // namespace zv::job
