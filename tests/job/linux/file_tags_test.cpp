// The tags and the cover of finished files, written by Debian's or a current yt-dlp and ffmpeg
// from a page on 127.0.0.1 that names its title, author, date and picture, and read back with
// ffprobe.
#include <gtest/gtest.h>

#include <fstream>

#include "download/job_runner.h"
#include "platform/utf8_text.h"
#include "support/job_harness.h"
#include "support/linux/sample_media.h"
#include "support/media_server.h"

namespace zv::job {
namespace {

using test::entries_of;

class FileTags : public ::testing::Test {
  protected:
    FileTags() { test::make_sample_mp4(media_ / "clip.mp4", 1); }

    // The page names its picture `picture`: one that is there, or one that is not.
    std::string page(std::string_view picture, std::string_view description = "Une description") {
        const std::string image = server_.url(picture);
        test::write_file(
            media_ / "page.html",
            "<!DOCTYPE html><html><head><title>Page</title>"
            "<meta property=\"og:title\" content=\"Chanson du test\">"
            "<meta property=\"og:image\" content=\"" +
                image +
                "\">"
                "<script type=\"application/ld+json\">{\"@context\":\"https://schema.org\","
                "\"@type\":\"VideoObject\",\"name\":\"Chanson du test\",\"author\":{\"@type\":"
                "\"Person\",\"name\":\"Artiste Exemple\"},\"uploadDate\":\"2024-05-06\","
                "\"description\":\"" +
                std::string(description) + "\",\"thumbnailUrl\":\"" + image +
                "\","
                "\"contentUrl\":\"" +
                server_.url("clip.mp4") +
                "\"}</script>"
                "</head><body></body></html>\n");
        return server_.url("page.html");
    }

    // The one file of a Done job, alone in the user's folder.
    std::filesystem::path only_file(const test::JobRun& run) {
        std::filesystem::path file = test::done_file_of(run);
        if (!file.empty())
            EXPECT_EQ(entries_of(out_.path()), std::vector<std::string>{file.filename().string()});
        return file;
    }

    static bool has_cover(const std::filesystem::path& file) {
        for (const test::StreamInfo& stream : test::probe_streams(file))
            if (stream.attached_picture)
                return stream.codec == "mjpeg";
        return false;
    }

    static std::string id3_header(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        return head;
    }

    void clear_output() {
        for (const auto& entry : std::filesystem::directory_iterator(out_.path()))
            std::filesystem::remove(entry.path());
    }

    test::TestDataHome home_;
    test::TempDir media_{"zv-media"};
    test::TempDir out_{"zv-out"};
    test::MediaServer server_{media_.path()};
};

TEST_F(FileTags, EachFormatCarriesTheTitleArtistAndDateAndACoverWhereItHasRoom) {
    // A PNG picture, which the cover becomes a JPEG from.
    test::make_sample_picture(media_ / "cover.png");
    const std::string link = page("cover.png");
    struct Case {
        OutputFormat format;
        bool cover;
    };
    for (const Case c : {Case{OutputFormat::Mp3, true}, Case{OutputFormat::Mp4, true},
                         Case{OutputFormat::Wav, false}}) {
        SCOPED_TRACE(format_label(c.format));
        clear_output();
        const auto file = only_file(test::run_job_to_end(link, out_.path(), c.format));
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.filename(), "Chanson du test." + std::string(format_word(c.format)));
        EXPECT_EQ(test::probe_tag(file, "title"), "Chanson du test");
        EXPECT_EQ(test::probe_tag(file, "artist"), "Artiste Exemple");
        EXPECT_TRUE(test::probe_tag(file, "date").starts_with("2024"));
        EXPECT_EQ(has_cover(file), c.cover);
        if (c.format == OutputFormat::Mp3)
            EXPECT_EQ(id3_header(file), std::string("ID3\x03", 4)) << "ID3v2.3";
        if (c.format == OutputFormat::Mp4)
            EXPECT_EQ(test::probe_tag(file, "description"), "Une description");
    }
    EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
}

// A picture the site names but does not serve: the file comes without a cover and the job ends
// Done, as without any picture.
TEST_F(FileTags, APictureThatCannotBeFetchedLeavesAFileWithoutCover) {
    const std::string link = page("missing.jpg");
    for (OutputFormat format : {OutputFormat::Mp3, OutputFormat::Mp4}) {
        SCOPED_TRACE(format_label(format));
        clear_output();
        const auto file = only_file(test::run_job_to_end(link, out_.path(), format));
        ASSERT_FALSE(file.empty());
        EXPECT_FALSE(has_cover(file));
        EXPECT_EQ(test::probe_streams(file).size(), format == OutputFormat::Mp4 ? 2u : 1u);
        EXPECT_EQ(test::probe_tag(file, "title"), "Chanson du test");
    }
}

// A description of 240 KB, longer than ffmpeg's command line holds: the file comes with its
// first 5,000 characters (the job once failed with "Argument list too long").
TEST_F(FileTags, ALongDescriptionIsCutToFit) {
    test::make_sample_picture(media_ / "cover.png");
    std::string description;
    while (description.size() < 240 * 1024)
        description += "Une ligne de description \u00E9t\u00E9 n\u00B0" +
                       std::to_string(description.size()) + ". ";
    const std::string link = page("cover.png", description);
    for (OutputFormat format : {OutputFormat::Mp4, OutputFormat::Mp3}) {
        SCOPED_TRACE(format_label(format));
        clear_output();
        const auto file = only_file(test::run_job_to_end(link, out_.path(), format));
        ASSERT_FALSE(file.empty());
        if (format == OutputFormat::Mp4)
            EXPECT_EQ(test::probe_tag(file, "description"),
                      platform::first_characters(description, 5000));
    }
}

// A cover that goes wrong costs the video nothing: an error page answered with 200, a picture
// without end, one that trickles and never ends (held by the server; the job's time for a cover
// is the test's to give) each leave the file without a cover, and nothing of the picture stays.
// A PNG named as a JPEG still becomes a JPEG cover.
TEST_F(FileTags, OnlyTheCoverSuffersWhenItFails) {
    test::write_file(media_ / "error.jpg", "<!DOCTYPE html><html><body>Not found</body></html>\n");
    test::make_sample_picture(media_ / "picture.png");
    std::filesystem::copy_file(media_ / "picture.png", media_ / "named.jpg");
    struct Case {
        const char* picture;
        bool cover;
    };
    const Case cases[] = {
        {"error.jpg", false},
        {"endless/picture.jpg", false},
        {"held/named.jpg", false},
        {"named.jpg", true},
    };
    JobOptions options = test::offline_job_options();
    options.cover_limits.time_limit = std::chrono::seconds(1);
    for (const Case& c : cases) {
        const std::string link = page(c.picture);
        for (OutputFormat format : {OutputFormat::Mp4, OutputFormat::Mp3}) {
            SCOPED_TRACE(std::string(c.picture) + " " + std::string(format_label(format)));
            clear_output();
            const auto file = only_file(test::run_job_to_end(link, out_.path(), format, {},
                                                             std::chrono::seconds(120), options));
            ASSERT_FALSE(file.empty());
            EXPECT_EQ(has_cover(file), c.cover);
            EXPECT_EQ(test::probe_tag(file, "title"), "Chanson du test");
            EXPECT_FALSE(std::filesystem::exists(home_.tmp()));
        }
    }
}

}  // namespace
}  // namespace zv::job
