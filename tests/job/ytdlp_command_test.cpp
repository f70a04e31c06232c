#include "download/job/run/ytdlp_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "download/job/run/ytdlp_protocol.h"
#include "download/shared/data_folders.h"
#include "platform/path_text.h"
#include "support/temp_dir.h"

namespace zv::job {
namespace {

using Arguments = std::vector<std::string>;

YtdlpRun run_of(OutputFormat format, std::string_view link) {
    return {.ytdlp = platform::path_from_text("/opt/yt dlp/yt-dlp"),
            .ffmpeg = platform::path_from_text("/opt/ff mpeg/ffmpeg"),
            .tools_folder = platform::path_from_text("/home/léa/.local/share/ZovezaVorarovero/bin"),
            .format = format,
            .links = {std::string(link)},
            .output_folder = platform::path_from_text("/home/léa/Mes vidéos"),
            .temp_folder = platform::path_from_text("/home/léa/.local/share/ZovezaVorarovero/tmp")};
}

platform::Command build(const YtdlpRun& run) {
    Result<platform::Command> command = build_ytdlp_command(run);
    EXPECT_TRUE(command.ok()) << command.error();
    return command ? std::move(command).value() : platform::Command{};
}

platform::Command build(OutputFormat format, std::string_view link) {
    return build(run_of(format, link));
}

// The last `count` arguments.
Arguments tail_of(const platform::Command& command, std::size_t count) {
    const Arguments& a = command.arguments;
    if (a.size() < count)
        return a;
    return {a.end() - static_cast<long>(count), a.end()};
}

// The options of a command line: what comes before "--".
Arguments options_of(const platform::Command& command) {
    const auto end = std::find(command.arguments.begin(), command.arguments.end(), "--");
    return {command.arguments.begin(), end};
}

bool has(const Arguments& options, std::string_view flag) {
    return std::find(options.begin(), options.end(), flag) != options.end();
}

// The values given with each occurrence of `option`, in order.
Arguments values_of(const Arguments& options, std::string_view option) {
    Arguments values;
    for (auto it = options.begin(); it != options.end(); ++it) {
        if (*it == option && it + 1 != options.end())
            values.push_back(*++it);
    }
    return values;
}

std::string value_of(const Arguments& options, std::string_view option) {
    const Arguments values = values_of(options, option);
    EXPECT_EQ(values.size(), 1u) << option;
    return values.empty() ? "" : values.front();
}

// What every job asks of yt-dlp, whatever the format: no configuration file may add options,
// one progress line at a time in UTF-8, one video, the file in the folders the job gave, and the
// marker lines the job reads.
TEST(YtdlpCommand, EveryJobRunsWithoutConfigurationIntoTheJobsFolders) {
    for (const OutputFormat format : {OutputFormat::Mp4, OutputFormat::Mp3, OutputFormat::Wav}) {
        SCOPED_TRACE(static_cast<int>(format));
        const platform::Command command = build(format, "https://youtu.be/dQw4w9WgXcQ");
        const Arguments options = options_of(command);
        EXPECT_EQ(command.program, std::filesystem::path("/opt/yt dlp/yt-dlp"));
        ASSERT_FALSE(options.empty());
        EXPECT_EQ(options.front(), "--ignore-config");
        for (const char* flag :
             {"--newline", "--no-playlist", "--no-mtime", "--no-simulate", "--progress"}) {
            EXPECT_TRUE(has(options, flag)) << flag;
        }
        EXPECT_EQ(value_of(options, "--encoding"), "utf-8");
        EXPECT_EQ(values_of(options, "-P"),
                  (Arguments{"/home/léa/Mes vidéos",
                             "temp:/home/léa/.local/share/ZovezaVorarovero/tmp"}));
        EXPECT_EQ(value_of(options, "-o"), "%(autonumber)s/%(title).150B.%(ext)s");
        EXPECT_EQ(value_of(options, "--ffmpeg-location"), "/opt/ff mpeg/ffmpeg");
        // Title and path as JSON strings, the list position before the download, the file once
        // it is moved into place, the length and sizes of what was chosen before it comes, and
        // the thumbnail where the format has room for a cover.
        Arguments prints{
            "before_dl:__L__%(playlist_index)s|%(playlist_count)s|%(playlist_title)j",
            "before_dl:__T__%(title)j", "after_move:__F__%(filepath)j",
            "before_dl:__S__%(duration)s|%(filesize)s|%(filesize_approx)s|"
            "%(requested_formats.0.filesize)s|%(requested_formats.0.filesize_approx)s|"
            "%(requested_formats.1.filesize)s|%(requested_formats.1.filesize_approx)s|"
            "%(requested_formats.1.format_id)s"};
        if (format != OutputFormat::Wav)
            prints.push_back("before_dl:__C__%(thumbnail|)j");
        EXPECT_EQ(values_of(options, "--print"), prints);
        // The tags, the album and the track number falling back on the playlist's, the
        // description cut to fit ffmpeg's command line.
        EXPECT_TRUE(has(options, "--embed-metadata"));
        // The date as players read it; in MP3 the description is the comment.
        Arguments parsed = {"%(album,playlist_title|)s:(?P<album>.+)",
                            "%(track_number,playlist_index|)s:(?P<track_number>\\d+)",
                            "%(upload_date>%Y-%m-%d|)s:(?P<meta_date>.+)"};
        if (format == OutputFormat::Mp3)
            parsed.insert(parsed.end(), {"%(description|).5000s:(?s)(?P<meta_comment>.*)",
                                         ":(?P<description>)"});
        else
            parsed.push_back("%(description|).5000s:(?s)(?P<description>.+)");
        EXPECT_EQ(values_of(options, "--parse-metadata"), parsed);
        ASSERT_GE(command.environment.size(), 2u);
        EXPECT_EQ(command.environment[0],
                  (std::pair<std::string, std::string>{"PYTHONIOENCODING", "utf-8"}));
        EXPECT_EQ(command.environment[1],
                  (std::pair<std::string, std::string>{"YTDLP_NO_PLUGINS", "1"}));
        // Its cache in the data folder, its temporary files in the job's scratch folder.
        EXPECT_EQ(value_of(options, "--cache-dir"),
                  platform::path_text(folders::data_dir() / "yt-dlp-cache"));
        for (const char* name : {"TMPDIR", "TEMP", "TMP"}) {
            EXPECT_NE(std::find(command.environment.begin(), command.environment.end(),
                                std::pair<std::string, std::string>{
                                    name, "/home/léa/.local/share/ZovezaVorarovero/tmp"}),
                      command.environment.end())
                << name;
        }
    }
}

// What each format asks for: the best video and audio merged into an MP4 of H.264 when there is
// one; for MP3 and WAV the best audio alone, converted, without the container repairs the
// conversion undoes.
TEST(YtdlpCommand, EachFormatAsksForItsStreamsAndConversion) {
    const Arguments mp4 = options_of(build(OutputFormat::Mp4, "x"));
    EXPECT_EQ(value_of(mp4, "-f"), "bv*+ba/b");
    EXPECT_EQ(value_of(mp4, "-S"), "vcodec:h264,res,acodec:m4a");
    EXPECT_EQ(value_of(mp4, "--merge-output-format"), "mp4");
    EXPECT_FALSE(has(mp4, "-x"));
    EXPECT_FALSE(has(mp4, "--fixup"));
    // yt-dlp names the cover, which the job fetches and embeds itself, bounded.
    const std::string cover_line = "before_dl:__C__%(thumbnail|)j";
    EXPECT_TRUE(has(mp4, cover_line));
    EXPECT_FALSE(has(mp4, "--embed-thumbnail"));
    EXPECT_FALSE(has(mp4, "--write-thumbnail"));
    EXPECT_FALSE(has(mp4, "--postprocessor-args"));

    struct Case {
        OutputFormat format;
        const char* extension;
        Arguments quality;      // --audio-quality, when the format has one
        bool cover;             // the format carries a cover
        Arguments tag_version;  // --postprocessor-args
    };
    const Case cases[] = {
        {OutputFormat::Mp3,
         "mp3",
         {"320K"},
         true,
         {"Metadata+ffmpeg_o:-id3v2_version 3 -metadata purl= -metadata major_brand= -metadata "
          "minor_version= -metadata compatible_brands="}},
        {OutputFormat::Wav, "wav", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const Arguments audio = options_of(build(c.format, "x"));
        EXPECT_EQ(value_of(audio, "-f"), "ba/b");
        EXPECT_TRUE(has(audio, "-x"));
        EXPECT_EQ(value_of(audio, "--audio-format"), c.extension);
        EXPECT_EQ(values_of(audio, "--audio-quality"), c.quality);
        EXPECT_EQ(value_of(audio, "--fixup"), "never");
        EXPECT_FALSE(has(audio, "--merge-output-format"));
        EXPECT_EQ(has(audio, cover_line), c.cover);
        EXPECT_FALSE(has(audio, "--embed-thumbnail"));
        EXPECT_EQ(values_of(audio, "--postprocessor-args"), c.tag_version);
    }
}

// The later choices: each height bounds the selection and falls back to the smallest above
// when nothing is under it, H.264 first up to 1080 lines and the height first above; the audio
// as served asks for AAC, then Opus, extracted without a target codec, so it is copied.
TEST(YtdlpCommand, LaterChoicesAskForTheirHeightOrTheServedAudio) {
    struct Case {
        OutputFormat format;
        const char* selection;
        const char* sort;
    };
    const Case videos[] = {
        {OutputFormat::Mp4Best, "bv*+ba/b", "res,vcodec:h264,acodec:m4a"},
        {OutputFormat::Mp4Upto2160, "bv*[height<=2160]+ba/b[height<=2160]/bv*+ba/b",
         "res:2160,vcodec:h264,acodec:m4a"},
        {OutputFormat::Mp4Upto1440, "bv*[height<=1440]+ba/b[height<=1440]/bv*+ba/b",
         "res:1440,vcodec:h264,acodec:m4a"},
        {OutputFormat::Mp4Upto720, "bv*[height<=720]+ba/b[height<=720]/bv*+ba/b",
         "vcodec:h264,res:720,acodec:m4a"},
        {OutputFormat::Mp4Upto480, "bv*[height<=480]+ba/b[height<=480]/bv*+ba/b",
         "vcodec:h264,res:480,acodec:m4a"},
    };
    for (const Case& c : videos) {
        SCOPED_TRACE(format_label(c.format));
        const Arguments video = options_of(build(c.format, "x"));
        EXPECT_EQ(value_of(video, "-f"), c.selection);
        EXPECT_EQ(value_of(video, "-S"), c.sort);
        EXPECT_EQ(value_of(video, "--merge-output-format"), "mp4");
        EXPECT_FALSE(has(video, "-x"));
    }
    const Arguments audio = options_of(build(OutputFormat::OriginalAudio, "x"));
    EXPECT_EQ(value_of(audio, "-f"), "ba[acodec^=mp4a]/ba[acodec=opus]/ba/b");
    EXPECT_TRUE(has(audio, "-x"));
    EXPECT_EQ(value_of(audio, "--audio-format"), "best");
    EXPECT_FALSE(has(audio, "--audio-quality"));
    EXPECT_FALSE(has(audio, "--merge-output-format"));
    EXPECT_TRUE(has(audio, "before_dl:__C__%(thumbnail|)j"));  // M4A takes a cover
}

// The progress lines yt-dlp prints by the template are what the progress parser reads: each
// field in its place.
TEST(YtdlpCommand, ProgressTemplateGivesLinesTheParserReads) {
    std::string line = value_of(options_of(build(OutputFormat::Mp4, "x")), "--progress-template");
    const std::string stage = "download:";
    ASSERT_TRUE(line.starts_with(stage + std::string(PROGRESS_MARKER))) << line;
    line.erase(0, stage.size() + PROGRESS_MARKER.size());
    // As yt-dlp fills it in, one figure per field, and "NA" for the estimate it lacks.
    const std::pair<const char*, const char*> fields[] = {
        {"%(progress.downloaded_bytes)s", "1"},
        {"%(progress.total_bytes)s", "2"},
        {"%(progress.total_bytes_estimate)s", "NA"},
        {"%(progress.speed)s", "4"},
        {"%(progress.eta)s", "5"}};
    for (const auto& [field, value] : fields) {
        const std::size_t at = line.find(field);
        ASSERT_NE(at, std::string::npos) << field;
        line.replace(at, std::string_view(field).size(), value);
    }
    const auto sample = parse_progress_sample(line);
    ASSERT_TRUE(sample.has_value()) << line;
    EXPECT_EQ(sample->downloaded, 1.0);
    EXPECT_EQ(sample->total, 2.0);
    EXPECT_EQ(sample->total_estimate, std::nullopt);
    EXPECT_EQ(sample->speed, 4.0);
    EXPECT_EQ(sample->eta, 5.0);
}

// yt-dlp splits the arguments of "--postprocessor-args" as a shell would: the path stays one
// word with its spaces, quotes and backslashes.
TEST(YtdlpCommand, ConversionProgressGoesToTheGivenFileForExtractionAndMerge) {
    YtdlpRun run = run_of(OutputFormat::Mp3, "x");
    run.conversion_progress_file = platform::path_from_text("/tmp/job 1/l'été\\x.txt");
    const platform::Command command = build(run);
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
        YtdlpRun run = run_of(OutputFormat::Wav, "x");
        if (c.cookies)
            run.cookies_browser = std::string(*c.cookies);
        if (c.proxy)
            run.proxy = std::string(*c.proxy);
        EXPECT_EQ(tail_of(build(run), c.tail.size()), c.tail) << c.proxy.value_or("(none)");
    }
}

// One link stays on the command line; several go into the batch file, in their order, a link
// that begins with "-" among them; a resumed playlist skips its start; Deno goes by its path.
// All of them come after the proxy and before the "--" that ends the options.
TEST(YtdlpCommand, SeveralLinksGoIntoTheBatchFileAndAResumedPlaylistSkipsItsStart) {
    struct Case {
        Arguments links;
        unsigned first_video;
        std::optional<std::string> deno;
        Arguments expected;  // from the proxy on
        const char* batch;   // the file's text; nullptr: no file
        std::vector<unsigned> only = {};
    };
    const Case cases[] = {
        {{"a"}, 1, {}, {"--proxy", "", "--", "a"}, nullptr},
        {{"a", "b", "-c"},
         1,
         {},
         {"--proxy", "", "--batch-file", "links.txt", "--"},
         "a\nb\n-c\n"},
        {{"a"}, 4, {}, {"--proxy", "", "--playlist-items", "4:", "--", "a"}, nullptr},
        // A retry of a playlist's failed videos names them alone.
        {{"a"}, 1, {}, {"--proxy", "", "--playlist-items", "2,5", "--", "a"}, nullptr, {2, 5}},
        {{"a"}, 4, {}, {"--proxy", "", "--playlist-items", "3", "--", "a"}, nullptr, {3}},
        {{"a"},
         1,
         "/opt/de no/deno",
         {"--proxy", "", "--js-runtimes", "deno:/opt/de no/deno", "--", "a"},
         nullptr},
        {{"a", "b"},
         3,
         "/d",
         {"--proxy", "", "--batch-file", "links.txt", "--playlist-items", "3:", "--js-runtimes",
          "deno:/d", "--"},
         "a\nb\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.size());
        const test::TempDir scratch("zv-scratch");
        YtdlpRun run = run_of(OutputFormat::Mp4, "");
        run.links = c.links;
        run.first_item = c.first_video;
        run.only_items = c.only;
        run.deno = c.deno;
        run.proxy = "";
        run.working_folder = scratch.path();
        run.batch_file = scratch / "links.txt";
        EXPECT_EQ(tail_of(build(run), c.expected.size()), c.expected);
        if (c.batch)
            EXPECT_EQ(test::read_file(scratch / "links.txt"), c.batch);
        else
            EXPECT_FALSE(std::filesystem::exists(scratch / "links.txt"));
    }
}

// A batch file that cannot be written fails the command with the system's words.
TEST(YtdlpCommand, AnUnwritableBatchFileFailsTheCommand) {
    const test::TempDir scratch("zv-scratch");
    YtdlpRun run = run_of(OutputFormat::Mp4, "");
    run.links = {"a", "b"};
    run.batch_file = scratch / "none" / "links.txt";
    const Result<platform::Command> command = build_ytdlp_command(run);
    ASSERT_FALSE(command.ok());
    EXPECT_FALSE(command.error().empty());
}

}  // namespace
}  // namespace zv::job
