#include "download/job/run/media_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv::job {
namespace {

struct Sizes {
    std::vector<double> bytes;
    std::vector<bool> exact;
};

Sizes sizes_of(const MediaPlan& plan) {
    Sizes sizes;
    for (const StreamSize& stream : plan.streams) {
        sizes.bytes.push_back(stream.bytes);
        sizes.exact.push_back(stream.exact);
    }
    return sizes;
}

TEST(MediaPlan, LengthAndTheSizesOfTheChosenFormats) {
    struct Case {
        std::string fields;
        std::optional<double> duration;
        std::vector<double> bytes;
        std::vector<bool> exact;
    };
    const Case cases[] = {
        // A video and an audio format, both with sizes from the site.
        {"212.0|NA|25600000|20000000|NA|5600000|NA|251", 212.0, {20e6, 5.6e6}, {true, true}},
        // The second one only estimated by yt-dlp, the first not known at all.
        {"212|NA|NA|NA|NA|NA|5600000|140", 212.0, {0.0, 5.6e6}, {false, false}},
        // One format: the choice's own size.
        {"3600|57000000|NA|NA|NA|NA|NA|NA", 3600.0, {57e6}, {true}},
        {"NA|NA|NA|NA|NA|NA|NA|NA", std::nullopt, {0.0}, {false}},
        // A length of zero or not a number is no length; a name may hold a bar.
        {"0|1|NA|NA|NA|NA|NA|NA", std::nullopt, {1.0}, {true}},
        {"nan|NA|NA|1|NA|2|NA|dash|v", std::nullopt, {1.0, 2.0}, {true, true}},
    };
    for (const Case& c : cases) {
        const std::optional<MediaPlan> plan = parse_media_plan(c.fields);
        ASSERT_TRUE(plan.has_value()) << c.fields;
        EXPECT_EQ(plan->duration, c.duration) << c.fields;
        const Sizes sizes = sizes_of(*plan);
        EXPECT_EQ(sizes.bytes, c.bytes) << c.fields;
        EXPECT_EQ(sizes.exact, c.exact) << c.fields;
    }
    EXPECT_FALSE(parse_media_plan("212|NA|NA|NA|NA|NA|NA").has_value());
    EXPECT_FALSE(parse_media_plan("").has_value());
}

}  // namespace
}  // namespace zv::job
