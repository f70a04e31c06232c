// A playlist's title becomes a folder, and its videos' titles files, that both systems take,
// with the real yt-dlp and ffmpeg against a server on 127.0.0.1: a title of emoji past 255 bytes,
// Windows device names with an extension, a right-to-left override.
#include <gtest/gtest.h>

#include <algorithm>

#include "download/job_runner.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/media_server.h"
#include "support/repeated_text.h"

namespace zv::job {
namespace {

using test::repeated;

TEST(ListNames, ThePlaylistsFolderAndFilesTakeNamesBothSystemsAccept) {
    test::TestDataHome home;
    test::TempDir media("zv-media");
    test::MediaServer server(media.path());
    for (const char* name : {"a.mp4", "b.mp4"})
        test::make_sample_mp4(media / name, 1);
    const std::string emoji = repeated("\U0001F3B5", 70);  // 280 bytes
    struct Case {
        std::string title;   // the page's, which yt-dlp gives the list and, numbered, its videos
        std::string folder;  // the list's folder in the user's folder
        std::string first;   // the first video's file in it
    };
    const Case cases[] = {
        {emoji, repeated("\U0001F3B5", 62), repeated("\U0001F3B5", 37) + ".mp4"},
        {"aux.txt", "aux_.txt", "aux_.txt (1).mp4"},
        {"LPT1.tar.gz", "LPT1_.tar.gz", "LPT1_.tar.gz (1).mp4"},
        {"Mix \u202E4pm.exe", "Mix 4pm.exe", "Mix 4pm.exe (1).mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        test::write_file(media / "list.html",
                         "<!DOCTYPE html><html><head><title>" + c.title +
                             "</title></head><body><video src=\"a.mp4\"></video>"
                             "<video src=\"b.mp4\"></video></body></html>\n");
        const test::TempDir out("zv-out");
        const test::JobRun run =
            test::run_job_to_end(server.url("list.html"), out.path(), OutputFormat::Mp4);
        const auto* done = std::get_if<Done>(&run.status);
        ASSERT_TRUE(done != nullptr && done->list) << test::failure_of(run);
        EXPECT_EQ(done->list->finished, 2u);
        EXPECT_EQ(test::entries_of(out.path()), std::vector<std::string>{c.folder});
        const std::vector<std::string> files = test::entries_of(out / c.folder);
        ASSERT_EQ(files.size(), 2u);
        EXPECT_NE(std::find(files.begin(), files.end(), c.first), files.end())
            << ::testing::PrintToString(files);
        for (const std::string& file : files)
            EXPECT_NEAR(test::probe_duration(out / c.folder / file), 1.0, 0.2) << file;
    }
}

}  // namespace
}  // namespace zv::job
