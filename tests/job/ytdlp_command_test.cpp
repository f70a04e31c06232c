#include "download/job/ytdlp_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/path_text.h"

namespace zv::job {
namespace {

using Arguments = std::vector<std::string>;

const Arguments kHead = {
    "--ignore-config",
    "--newline",
    "--no-playlist",
    "--no-mtime",
    "--encoding",
    "utf-8",
    "--no-simulate",
    "--progress",
    "--print",
    "before_dl:__L__%(playlist_index)s|%(playlist_count)s|%(playlist_title)j",
    "--print",
    "before_dl:__T__%(title)j",
    "--print",
    "after_move:__F__%(filepath)j",
    "--progress-template",
    "download:__P__%(progress.downloaded_bytes)s|%(progress.total_bytes)s|"
    "%(progress.total_bytes_estimate)s|%(progress.speed)s|%(progress.eta)s",
    "-o",
    "%(title).150B.%(ext)s",
    "-P",
    "/home/léa/Mes vidéos",
    "-P",
    "temp:/home/léa/.local/share/ZovezaVorarovero/tmp",
    "--ffmpeg-location",
    "/opt/ff mpeg/ffmpeg",
};

platform::Command build(OutputFormat format, std::string_view link) {
    return build_ytdlp_command(
        platform::path_from_text("/opt/yt dlp/yt-dlp"),
        platform::path_from_text("/opt/ff mpeg/ffmpeg"),
        platform::path_from_text("/home/léa/Mes vidéos"),
        platform::path_from_text("/home/léa/.local/share/ZovezaVorarovero/tmp"), format, link,
        platform::path_from_text("/home/léa/.local/share/ZovezaVorarovero/bin"));
}

TEST(YtdlpCommand, EveryArgumentInOrder) {
    struct Case {
        OutputFormat format;
        Arguments tail;
        Arguments cover;  // after the tags every format gets
    };
    const Case cases[] = {
        {OutputFormat::Mp4,
         {"-f", "bv*+ba/b", "-S", "vcodec:h264,res,acodec:m4a", "--merge-output-format", "mp4"},
         {"--embed-thumbnail", "--convert-thumbnails", "jpg"}},
        {OutputFormat::Mp3,
         {"-f", "ba/b", "-x", "--audio-format", "mp3", "--audio-quality", "320K", "--fixup",
          "never"},
         {"--embed-thumbnail", "--convert-thumbnails", "jpg", "--postprocessor-args",
          "Metadata+ffmpeg_o:-id3v2_version 3"}},
        {OutputFormat::Wav, {"-f", "ba/b", "-x", "--audio-format", "wav", "--fixup", "never"}, {}},
    };
    // The album and the track number fall back on the playlist's.
    const Arguments tags = {"--embed-metadata", "--parse-metadata",
                            "%(album,playlist_title|)s:(?P<album>.+)", "--parse-metadata",
                            "%(track_number,playlist_index|)s:(?P<track_number>\\d+)"};
    for (const Case& c : cases) {
        const platform::Command command = build(c.format, "https://youtu.be/dQw4w9WgXcQ");
        Arguments expected = kHead;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        expected.insert(expected.end(),
                        {"--print",
                         "before_dl:__S__%(duration)s|%(filesize)s|%(filesize_approx)s|"
                         "%(requested_formats.0.filesize)s|%(requested_formats.0.filesize_approx)s|"
                         "%(requested_formats.1.filesize)s|%(requested_formats.1.filesize_approx)s|"
                         "%(requested_formats.1.format_id)s"});
        for (const Arguments* part : {&tags, &c.cover})
            expected.insert(expected.end(), part->begin(), part->end());
        expected.insert(expected.end(), {"--", "https://youtu.be/dQw4w9WgXcQ"});
        EXPECT_EQ(command.program, std::filesystem::path("/opt/yt dlp/yt-dlp"));
        EXPECT_EQ(command.arguments, expected) << static_cast<int>(c.format);
        ASSERT_GE(command.environment.size(), 2u);
        EXPECT_EQ(command.environment[0],
                  (std::pair<std::string, std::string>{"PYTHONIOENCODING", "utf-8"}));
        EXPECT_EQ(command.environment[1],
                  (std::pair<std::string, std::string>{"YTDLP_NO_PLUGINS", "1"}));
    }
}

TEST(YtdlpCommand, ProgressTemplateIsOneArgumentOf138Characters) {
    const platform::Command command = build(OutputFormat::Mp4, "x");
    EXPECT_EQ(command.arguments.at(15).size(), 138u);
}

// yt-dlp splits the arguments of "--postprocessor-args" as a shell would: the path stays one
// word with its spaces, quotes and backslashes.
TEST(YtdlpCommand, ConversionProgressGoesToTheGivenFileForExtractionAndMerge) {
    const platform::Command command = build_ytdlp_command(
        "/opt/yt-dlp", "/opt/ffmpeg", "/out", "/tmp/parts", OutputFormat::Mp3, "x", "/bin",
        std::nullopt, std::nullopt, platform::path_from_text("/tmp/job 1/l'été\\x.txt"));
    const Arguments& a = command.arguments;
    const std::string option = ":-progress 'file:/tmp/job 1/l'\"'\"'été\\x.txt'";
    for (const std::string step : {"ExtractAudio", "Merger"}) {
        const auto at = std::find(a.begin(), a.end(), step + "+ffmpeg_o" + option);
        ASSERT_NE(at, a.end()) << step;
        EXPECT_EQ(*(at - 1), "--postprocessor-args");
        EXPECT_LT(at, a.end() - 2) << "before the link";
    }
}

TEST(YtdlpCommand, LinkComesLastAfterTheEndOfOptions) {
    for (std::string_view link : {"-o/etc/passwd", "--exec=rm -rf ~", "", "a b"}) {
        const platform::Command command = build(OutputFormat::Wav, link);
        ASSERT_GE(command.arguments.size(), 2u);
        EXPECT_EQ(command.arguments.back(), link);
        EXPECT_EQ(command.arguments[command.arguments.size() - 2], "--");
    }
}

// A proxy, empty or not, is handed over after the cookies' browser and before the link.
TEST(YtdlpCommand, HandsOverTheProxyBeforeTheLink) {
    struct Case {
        std::optional<std::string_view> cookies, proxy;
        Arguments tail;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"--", "x"}},
        {std::nullopt, "http://127.0.0.1:3128", {"--proxy", "http://127.0.0.1:3128", "--", "x"}},
        {std::nullopt, "", {"--proxy", "", "--", "x"}},
        {"firefox",
         "http://p:80",
         {"--cookies-from-browser", "firefox", "--proxy", "http://p:80", "--", "x"}},
    };
    for (const Case& c : cases) {
        const platform::Command command =
            build_ytdlp_command("/y", "/f", "/o", "/t", OutputFormat::Wav, "x", "/b", c.cookies,
                                c.proxy);
        ASSERT_GE(command.arguments.size(), c.tail.size());
        EXPECT_EQ(Arguments(command.arguments.end() - static_cast<long>(c.tail.size()),
                            command.arguments.end()),
                  c.tail)
            << c.proxy.value_or("(none)");
    }
}

}  // namespace
}  // namespace zv::job
