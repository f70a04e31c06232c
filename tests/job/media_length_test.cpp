/*
 * Checks the two ways a media length is obtained: parsing the text a probe printed, and picking
 * the file in a parts folder that can be probed. Both answer with an empty optional when there is
 * nothing usable.
 */
#include "download/job/run/media_length.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace zv::job {
namespace {

TEST(MediaLength, ProbedLengthIsAPositiveNumberOnTheAnswersFirstLine) {
    struct Case {
        std::string output;
        std::optional<double> seconds;
    };
    // The usual number parsers accept "inf" and "nan", so a successful parse alone is not enough
    // to accept a length.
    const Case cases[] = {
        {"1800.000000\n", 1800.0},
        {"12.5", 12.5},
        {"  3.25 \r\n", 3.25},
        {"N/A\n", std::nullopt},  // a stream ffprobe could not time
        {"", std::nullopt},
        {"0.000000\n", std::nullopt},
        {"-4\n", std::nullopt},
        {"inf\n", std::nullopt},
        {"nan\n", std::nullopt},
        {"7.0\n9.0\n", 7.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(probed_length(c.output), c.seconds) << c.output;
}

void write_bytes(const std::filesystem::path& file, std::size_t count) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the full size is on disk before
    // the next check.
    std::ofstream(file, std::ios::binary) << std::string(count, 'x');
}

TEST(MediaLength, TheDownloadedFileIsTheLargestCompleteOneOfThePartsFolder) {
    test::TempDir parts("zv-parts");
    EXPECT_FALSE(downloaded_file(parts.path()));
    EXPECT_FALSE(downloaded_file(parts / "missing"));
    // What yt-dlp keeps while it downloads is no file to read yet, however large.
    write_bytes(parts / "00001" / "a.flac.part", 9000);
    write_bytes(parts / "00001" / "a.flac.ytdl", 9000);
    write_bytes(parts / "00001" / "a.f1.mp4.part-Frag3", 9000);
    // Its name is that of a complete file, so only its size of zero can rule it out.
    write_bytes(parts / "00001" / "empty.m4a", 0);
    EXPECT_FALSE(downloaded_file(parts.path()));
    write_bytes(parts / "00001" / "a.f2.m4a", 100);
    // The 9000-byte partial files are still there: 500 wins over 100 only because they are left
    // out.
    write_bytes(parts / "00001" / "a.f1.mp4", 500);
    EXPECT_EQ(downloaded_file(parts.path()), parts / "00001" / "a.f1.mp4");
}

}  // namespace
}  // namespace zv::job
