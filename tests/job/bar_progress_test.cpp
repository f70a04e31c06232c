#include "download/job/run/bar_progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "download/job/output_format.h"

namespace zv::job {
namespace {

MediaPlan plan_of(std::optional<double> duration, std::vector<StreamSize> streams) {
    return MediaPlan{duration, std::move(streams)};
}

struct Line {
    unsigned stream;
    double downloaded, total;
};

TEST(BarProgress, KnownSizesGiveThePlainFractionOfTheirSum) {
    BarProgress bar(OutputFormat::Mp4);
    bar.plan(plan_of(std::nullopt, {{1000, true}, {500, true}}));
    ASSERT_EQ(bar.planned_total(), 1500.0);
    const Line lines[] = {{0, 100, 1000}, {0, 1000, 1000}, {1, 250, 500}, {1, 500, 500}};
    for (const Line& line : lines) {
        bar.download(line.stream, line.downloaded, line.total, 1e6);
        const double done = line.stream * 1000.0 + line.downloaded;
        EXPECT_DOUBLE_EQ(bar.fraction(), done / 1500.0) << done;
        EXPECT_DOUBLE_EQ(bar.downloaded_in_all(), done);
    }
}

// A total that grows and shrinks while the bytes come (fragments estimated one by one): the bar
// never moves back, never takes more than the bytes' share of what is left, and is full when
// the last byte is in.
TEST(BarProgress, ASwingingTotalNeverMovesTheBarBackOrAheadOfItsBytes) {
    BarProgress bar(OutputFormat::Mp3);
    const Line lines[] = {{0, 1e6, 18e6},  {0, 5e6, 25.6e6}, {0, 9e6, 20.5e6},
                          {0, 9e6, 9.5e6}, {0, 15e6, 19e6},  {0, 20.5e6, 20.5e6}};
    double previous = 0.0;
    double counted = 0.0;
    for (const Line& line : lines) {
        bar.download(line.stream, line.downloaded, line.total, 1e6);
        const double share = (line.downloaded - counted) / (line.total - counted);
        EXPECT_GE(bar.fraction(), previous) << line.downloaded;
        EXPECT_LE(bar.fraction() - previous, (1.0 - previous) * share + 1e-12) << line.downloaded;
        previous = bar.fraction();
        counted = line.downloaded;
    }
    EXPECT_DOUBLE_EQ(bar.fraction(), 1.0);
    EXPECT_FALSE(bar.planned_total().has_value()) << "no size known beforehand";
}

// The conversion takes the share of the bar its expected time has beside the download's: for
// an hour of audio made an MP3 after a quick download, most of the bar; for a merge into MP4, a
// sliver.
TEST(BarProgress, TheConversionsShareFollowsItsExpectedTime) {
    struct Case {
        OutputFormat format;
        std::vector<StreamSize> streams;
        double after_download_low, after_download_high;
    };
    // 60 MB at 10 MB/s: six seconds of download.
    const Case cases[] = {
        {OutputFormat::Mp3, {{60e6, true}}, 0.05, 0.15},  // some 80 s of encoding
        {OutputFormat::Wav, {{60e6, true}}, 0.3, 0.6},    // some 12 s of decoding
        {OutputFormat::Mp4, {{50e6, true}, {10e6, true}}, 0.9, 0.999},
    };
    for (const Case& c : cases) {
        BarProgress bar(c.format);
        bar.plan(plan_of(3600.0, c.streams));
        ASSERT_TRUE(bar.conversion_measurable());
        for (unsigned stream = 0; stream < c.streams.size(); ++stream)
            bar.download(stream, c.streams[stream].bytes, c.streams[stream].bytes, 10e6);
        EXPECT_GT(bar.fraction(), c.after_download_low) << format_label(c.format);
        EXPECT_LT(bar.fraction(), c.after_download_high) << format_label(c.format);
        const double after_download = bar.fraction();
        bar.convert(1800.0);
        EXPECT_DOUBLE_EQ(bar.fraction(), after_download + (1.0 - after_download) / 2.0);
        bar.convert(3600.0);
        EXPECT_DOUBLE_EQ(bar.fraction(), 1.0);
    }
    // One MP4 file is not converted, and nothing is measured without a length.
    BarProgress single(OutputFormat::Mp4);
    single.plan(plan_of(3600.0, {{60e6, true}}));
    EXPECT_FALSE(single.conversion_measurable());
    single.download(0, 60e6, 60e6, 10e6);
    EXPECT_DOUBLE_EQ(single.fraction(), 1.0);
    BarProgress unknown(OutputFormat::Mp3);
    unknown.plan(plan_of(std::nullopt, {{60e6, true}}));
    EXPECT_FALSE(unknown.conversion_measurable());
}

// A bare file's link states no length: the download leaves the conversion a tenth of the bar,
// whatever its speed, and the length read from the file afterwards lets the conversion fill it.
TEST(BarProgress, ALengthLearnedAfterTheDownloadMakesTheConversionMeasurable) {
    for (const OutputFormat format : {OutputFormat::Mp3, OutputFormat::Wav}) {
        BarProgress bar(format);
        bar.plan(plan_of(std::nullopt, {{0.0, false}}));
        EXPECT_TRUE(bar.conversion_follows());
        bar.download(0, 60e6, 60e6, 10e6);
        const double after_download = bar.fraction();
        EXPECT_NEAR(after_download, 0.9, 1e-9) << format_label(format) << ": a tenth kept";
        bar.convert(100.0);
        EXPECT_EQ(bar.fraction(), after_download) << "nothing to measure against yet";

        bar.learn_duration(0.0);
        EXPECT_FALSE(bar.conversion_measurable()) << "no length is not a length";
        bar.learn_duration(240.0);
        ASSERT_TRUE(bar.conversion_measurable());
        bar.learn_duration(10.0);
        EXPECT_EQ(bar.duration(), 240.0) << "the first length found stays";
        bar.convert(120.0);
        EXPECT_DOUBLE_EQ(bar.fraction(), after_download + (1.0 - after_download) / 2.0);
        bar.convert(240.0);
        EXPECT_DOUBLE_EQ(bar.fraction(), 1.0);
    }
    // A length the plan gave is not replaced.
    BarProgress planned(OutputFormat::Mp3);
    planned.plan(plan_of(3600.0, {{60e6, true}}));
    planned.learn_duration(12.0);
    EXPECT_EQ(planned.duration(), 3600.0);
    // An MP4 of one stream converts nothing.
    BarProgress single(OutputFormat::Mp4);
    single.plan(plan_of(std::nullopt, {{60e6, true}}));
    EXPECT_FALSE(single.conversion_follows());
}

// The total shown is the whole job's: the plan's sum, or the bytes before the last stream and
// its exact total; never an estimate, a first stream's own total, or less than the bytes so far.
TEST(BarProgress, TheKnownTotalIsTheWholeJobsOnceKnown) {
    BarProgress unsized(OutputFormat::Mp4);
    unsized.plan(plan_of(10.0, {{0.0, false}, {0.0, false}}));
    unsized.download(0, 500.0, 2000.0, 100.0);
    EXPECT_FALSE(unsized.known_total(2000.0)) << "the audio's size is still unknown";
    unsized.download(1, 10.0, 300.0, 100.0);
    EXPECT_FALSE(unsized.known_total(0.0)) << "an estimate only";
    EXPECT_EQ(unsized.known_total(300.0), 800.0);
    unsized.download(1, 400.0, 300.0, 100.0);
    EXPECT_EQ(unsized.known_total(300.0), 900.0) << "never below the bytes so far";

    BarProgress planned(OutputFormat::Mp4);
    planned.plan(plan_of(10.0, {{1000.0, true}, {500.0, false}}));
    planned.download(0, 10.0, 0.0, 100.0);
    EXPECT_EQ(planned.known_total(0.0), 1500.0);
}

}  // namespace
}  // namespace zv::job
