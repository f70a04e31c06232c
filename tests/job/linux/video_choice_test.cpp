// The video heights and the audio kept as served, for real: yt-dlp and ffmpeg on a manifest of
// several heights in H.264 and VP9, served on 127.0.0.1.
#include <gtest/gtest.h>

#include "download/job_runner.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/media_server.h"

namespace zv::job {
namespace {

class VideoChoice : public ::testing::Test {
  protected:
    VideoChoice() { test::make_height_dash(media_ / "dash"); }

    test::TestDataHome home_;
    test::TempDir media_{"zv-media"};
    test::TempDir out_{"zv-out"};
    test::MediaServer server_{media_.path()};
};

// The manifest has H.264 at 1080, 720 and 360 lines and VP9 at 2160, 1440 and 720: each height
// gives the tallest at most that high, H.264 where both codecs have it, the next one down where
// it has none (480 gives 360), and VP9 above 1080, where it is all there is.
TEST_F(VideoChoice, EachHeightGivesTheTallestVideoUnderIt) {
    struct Case {
        OutputFormat format;
        int height;
        const char* codec;
    };
    const Case cases[] = {
        {OutputFormat::Mp4Best, 2160, "vp9"},     {OutputFormat::Mp4Upto2160, 2160, "vp9"},
        {OutputFormat::Mp4Upto1440, 1440, "vp9"}, {OutputFormat::Mp4, 1080, "h264"},
        {OutputFormat::Mp4Upto720, 720, "h264"},  {OutputFormat::Mp4Upto480, 360, "h264"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format_label(c.format));
        const auto folder = out_ / std::string(format_label(c.format));
        const test::JobRun run =
            test::run_job_to_end(server_.url("dash/heights.mpd"), folder, c.format);
        const auto file = test::done_file_of(run);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.extension(), ".mp4");
        EXPECT_EQ(test::video_height(file), c.height);
        const auto streams = test::probe_streams(file);
        ASSERT_GE(streams.size(), 2u);
        EXPECT_EQ(streams[0].codec, c.codec);
        EXPECT_EQ(streams[1].codec, "aac");  // M4A audio first, as for MP4
    }
}

// The audio as served: the AAC stream in an M4A file when there is one, else the Opus stream in
// an .opus file, their packets the source's own.
TEST_F(VideoChoice, OriginalAudioKeepsTheServedStream) {
    struct Case {
        const char* manifest;
        const char* extension;
        const char* codec;
        const char* source;
        const char* title;  // the tag the metadata step writes, from the manifest's name
    };
    const Case cases[] = {
        {"dash/heights.mpd", ".m4a", "aac", "aac.m4a", "heights"},
        {"dash/opus.mpd", ".opus", "opus", "opus.webm", "opus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest);
        const auto folder = out_ / c.extension;
        const test::JobRun run =
            test::run_job_to_end(server_.url(c.manifest), folder, OutputFormat::OriginalAudio);
        const auto file = test::done_file_of(run);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.extension(), c.extension);
        const auto streams = test::probe_streams(file);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].codec, c.codec);
        EXPECT_EQ(test::probe_audio_tag(file, "title"), c.title);
        const std::string source = test::audio_stream_checksum(media_ / "dash" / c.source);
        ASSERT_FALSE(source.empty());
        EXPECT_EQ(test::audio_stream_checksum(file), source);
    }
}

}  // namespace
}  // namespace zv::job
