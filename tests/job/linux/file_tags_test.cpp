// The tags and the cover of finished files, written by Debian's or a current yt-dlp and ffmpeg
// from a page on 127.0.0.1 that names its title, author, date and picture, and read back with
// ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

    // The frames of an ID3v2.3 tag in their order: each frame's id, a TXXX frame's with its own
    // name after a colon ("TXXX:purl"), a COMM frame's with its language and its short
    // description ("COMM:und:").
    static std::vector<std::string> id3_frames(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string header(10, '\0');
        in.read(header.data(), 10);
        if (!in || !header.starts_with(std::string("ID3\x03", 4)))
            return {};
        const auto byte = [](const std::string& text, std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at]));
        };
        // The tag's size is written in 7 bits a byte; a frame's in 8.
        std::uint32_t size = 0;
        for (std::size_t i = 6; i < 10; ++i)
            size = (size << 7) | (byte(header, i) & 0x7f);
        std::string tag(size, '\0');
        in.read(tag.data(), size);
        std::vector<std::string> frames;
        for (std::size_t at = 0; at + 10 <= tag.size() && tag[at] != '\0';) {
            std::uint32_t length = 0;
            for (std::size_t i = 4; i < 8; ++i)
                length = (length << 8) | byte(tag, at + i);
            std::string id = tag.substr(at, 4);
            const std::string body = tag.substr(at + 10, length);
            // After the encoding byte (and a COMM frame's language), a name: the names ffmpeg and
            // the program write are ASCII, in one or two bytes a character after a byte order
            // mark, so the bytes kept are those that are not zero.
            const auto name_from = [&](std::size_t start) {
                std::string name;
                const bool wide = !body.empty() && body[0] != '\0';
                for (std::size_t i = start + (wide ? 2 : 0); i < body.size(); i += wide ? 2 : 1) {
                    const char c = body[i];
                    if (c == '\0' && (!wide || (i + 1 < body.size() && body[i + 1] == '\0')))
                        break;
                    if (c != '\0')
                        name += c;
                }
                return name;
            };
            if (id == "TXXX")
                id += ":" + name_from(1);
            else if (id == "COMM" && body.size() >= 4)
                id += ":" + body.substr(1, 3) + ":" + name_from(4);
            frames.push_back(std::move(id));
            at += 10 + length;
        }
        return frames;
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

// The tags a music player shows, each where players read it: in MP3 the description as the
// comment, no frame of the site's own names nor of the MP4 it was made from; the date written as
// a date (in MP3 its year and its day).
TEST_F(FileTags, EachTagSitsInTheFrameAPlayerReads) {
    test::make_sample_picture(media_ / "cover.png");
    const std::string link = page("cover.png");
    struct Tag {
        const char* name;
        const char* value;  // empty: the file has no such tag
    };
    struct Case {
        OutputFormat format;
        std::vector<Tag> tags;
    };
    const Case cases[] = {
        {OutputFormat::Mp3,
         {{"title", "Chanson du test"},
          {"artist", "Artiste Exemple"},
          {"date", "2024-05-06"},
          {"comment", "Une description"},
          {"description", ""},
          {"synopsis", ""},
          {"purl", ""},
          {"major_brand", ""},
          {"minor_version", ""},
          {"compatible_brands", ""}}},
        {OutputFormat::Mp4,
         {{"title", "Chanson du test"},
          {"artist", "Artiste Exemple"},
          {"date", "2024-05-06"},
          {"description", "Une description"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(format_label(c.format));
        clear_output();
        const auto file = only_file(test::run_job_to_end(link, out_.path(), c.format));
        ASSERT_FALSE(file.empty());
        for (const Tag& tag : c.tags)
            EXPECT_EQ(test::probe_tag(file, tag.name), tag.value) << tag.name;
        if (c.format != OutputFormat::Mp3)
            continue;
        const std::vector<std::string> frames = id3_frames(file);
        const auto count = [&](std::string_view id) {
            return std::count_if(frames.begin(), frames.end(),
                                 [&](const std::string& frame) { return frame.starts_with(id); });
        };
        const std::string list = ::testing::PrintToString(frames);
        for (const char* id : {"TIT2", "TPE1", "TYER", "TDAT", "APIC"})
            EXPECT_EQ(count(id), 1) << id << " in " << list;
        // ffmpeg writes a comment as a TXXX frame named "comment", which players do not show:
        // the file has it in COMM, with no short description, and no TXXX frame at all.
        EXPECT_EQ(count("TXXX"), 0) << list;
        EXPECT_EQ(count("COMM"), 1) << list;
        EXPECT_EQ(count("COMM:und:"), 1) << list;
    }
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
