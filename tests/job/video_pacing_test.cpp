/*
 * Pins down how downloads are spaced out to respect a site's limits, from the decision to the
 * words on screen. The links alone decide whether a job is paced, a pacing value and the output
 * format then give the yt-dlp options, and a pause is shown as a stage and a countdown. The checks
 * call these functions directly, so no yt-dlp runs and nothing really waits.
 */
#include "download/job/run/video_pacing.h"

#include <gtest/gtest.h>

#include <clocale>

namespace zv::job {
namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;

TEST(VideoPacing, OnlyAListOfYouTubeVideosIsPaced) {
    struct Case {
        std::vector<std::string> links;
        bool paced;
    };
    // A lone link is paced when it points to a playlist or channel, while two links already make a
    // list and one YouTube host among them is enough. Hosts match whole domain labels in either
    // case, so notyoutube.com and youtube.com.example.org stay out.
    const Case cases[] = {
        {{"https://www.youtube.com/watch?v=a"}, false},
        {{"https://www.youtube.com/watch?v=a&list=PL1"}, false},  // fetched alone
        {{"https://youtu.be/a"}, false},
        {{"https://www.youtube.com/shorts/a"}, false},
        {{"https://www.youtube.com/playlist?list=PL1"}, true},
        {{"youtube.com/playlist?list=PL1"}, true},
        {{"https://m.youtube.com/@chaine/videos"}, true},
        {{"https://www.YouTube.com/channel/UC1"}, true},
        {{"https://www.youtube.com/c/Nom"}, true},
        {{"https://www.youtube.com/user/nom"}, true},
        {{"https://music.youtube.com/playlist?list=OLA"}, true},
        {{"https://youtu.be/a", "https://youtu.be/b"}, true},
        {{"https://example.com/a.mp4", "https://www.youtube-nocookie.com/embed/b"}, true},
        {{"https://example.com/a.mp4", "https://example.com/b.mp4"}, false},
        {{"https://notyoutube.com/playlist?list=1"}, false},
        {{"https://youtube.com.example.org/playlist?list=1"}, false},
        {{"http://127.0.0.1:8000/list.html"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.links));
        EXPECT_EQ(paces_videos(c.links), c.paced);
    }
}

TEST(VideoPacing, TheArgumentsAreYtDlpsSleepPresetAnMp4SharingItsWait) {
    const VideoPacing pacing;
    EXPECT_EQ(pacing_arguments(pacing, OutputFormat::Mp3),
              (Arguments{"--sleep-requests", "0.75", "--sleep-interval", "10",
                         "--max-sleep-interval", "20"}));
    // Both interval bounds are half the Mp3 ones, while the sleep between requests stays the same.
    EXPECT_EQ(pacing_arguments(pacing, OutputFormat::Mp4),
              (Arguments{"--sleep-requests", "0.75", "--sleep-interval", "5",
                         "--max-sleep-interval", "10"}));
    EXPECT_EQ(pacing_arguments(VideoPacing::none(), OutputFormat::Wav), Arguments{});
    // A window's toolkit may have set a French locale; yt-dlp reads a decimal point.
    const char* french = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(pacing_arguments(pacing, OutputFormat::Wav).at(1), "0.75");
    // A null result means the locale is not installed and nothing changed. Otherwise it must be
    // put back, since it holds for the whole process and would reach later tests.
    if (french)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(VideoPacing, ThePauseShowsWhatIsLeftRoundedUpToTheSecond) {
    struct Case {
        std::chrono::milliseconds left;
        const char* detail;
    };
    // 871001 ms rounds up to 872 s, which is 14 × 60 + 32, while exactly 871000 ms stays at 14:31.
    // Negative time left shows as zero.
    for (const Case& c :
         {Case{872000ms, "REPRISE DANS 14:32"}, Case{871001ms, "REPRISE DANS 14:32"},
          Case{871000ms, "REPRISE DANS 14:31"}, Case{1ms, "REPRISE DANS 0:01"},
          Case{0ms, "REPRISE DANS 0:00"}, Case{-5ms, "REPRISE DANS 0:00"},
          Case{3600000ms, "REPRISE DANS 1:00:00"}}) {
        EXPECT_EQ(limit_pause_detail(c.left), c.detail) << c.left.count();
    }
    EXPECT_EQ(limit_pause_stage("https://youtu.be/a"),
              "YOUTUBE LIMITE LES T\u00C9L\u00C9CHARGEMENTS");
    EXPECT_EQ(limit_pause_stage("https://vimeo.com/1"),
              "LE SITE LIMITE LES T\u00C9L\u00C9CHARGEMENTS");
}

}  // namespace
}  // namespace zv::job
