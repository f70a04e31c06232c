#include "download/job/run/output_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/job/run/line_splitter.h"
#include "download/job/shown_text.h"
#include "platform/path_text.h"

namespace zv::job {
namespace {

OutputLine out(std::string text) {
    return {false, std::move(text)};
}
OutputLine err(std::string text) {
    return {true, std::move(text)};
}

// A fresh job fed the lines of one run of yt-dlp.
struct YtdlpRun {
    explicit YtdlpRun(OutputFormat format, float initial_progress = 0.0f) : format(format) {
        job.with_lock([&](JobState& s) { s.progress = initial_progress; });
    }
    YtdlpRun& feed(std::initializer_list<OutputLine> lines) {
        for (const OutputLine& line : lines)
            handle_output_line(line, format, state, job);
        return *this;
    }
    JobState shared() const { return job.snapshot(); }

    OutputFormat format;
    LineState state;
    SharedJob job;
};

TEST(ProgressLine, AllWordsGiveAnEmptyDetailAndKeepTheProgress) {
    for (OutputFormat format : kAllFormats) {
        YtdlpRun run(format, 0.3f);
        run.job.with_lock([](JobState& s) {
            s.detail = "old";
            s.indeterminate = true;
        });
        run.feed({out("__P__NA|NA|NA|NA|NA")});
        const JobState s = run.shared();
        EXPECT_EQ(s.stage, is_audio(format) ? "AUDIO" : "VIDÉO");
        EXPECT_FALSE(s.indeterminate);
        EXPECT_EQ(s.progress, 0.3f);
        EXPECT_EQ(s.detail, "");
        EXPECT_EQ(run.state.previous_fraction, 0.0);
    }
}

TEST(ProgressLine, DetailJoinsSizesSpeedAndTimeLeft) {
    struct Case {
        std::string line;
        std::string detail;
        float progress;  // for an MP3 job, whose one stream is the whole download
    };
    const Case cases[] = {
        // An estimate moves the bar but is no total to show.
        {"__P__1048576|NA|2097152|524288|3", "1,0 MO · 512 KO/S · RESTE 0:03", 0.5f},
        // A known total wins over the estimate, even a total of zero.
        {"__P__524288|1048576|9999999999|NA|NA", "512 KO / 1,0 MO", 0.5f},
        // Without a total, the size so far.
        {"__P__524288|0|1048576|NA|65", "512 KO · RESTE 1:05", 0.0f},
        {"__P__NA|NA|NA|1258291.2|NA", "1,2 MO/S", 0.0f},
        {"__P__NA|3221225472|NA|NA|3725", "0 KO / 3,00 GO · RESTE 1:02:05", 0.0f},
        {"__P__ 2097152 |\t4194304\t|NA|NA|NA", "2,0 MO / 4,0 MO", 0.5f},
        {"__P__-5|100|NA|NA|NA", "0 KO / 0 KO", 0.0f},
        {"__P__1|2|3|4|5|extra|pieces", "0 KO / 0 KO · 0 KO/S · RESTE 0:05", 0.5f},
    };
    for (const Case& c : cases) {
        YtdlpRun run(OutputFormat::Mp3);
        run.feed({out(c.line)});
        EXPECT_EQ(run.shared().detail, c.detail) << c.line;
        EXPECT_FLOAT_EQ(run.shared().progress, c.progress) << c.line;
    }
}

// A server that sends no length: no fraction to show, so the bar runs indeterminate with the
// bytes received so far, not at 0 % with one blinking cell.
TEST(ProgressLine, AnUnsizedDownloadIsIndeterminateWithItsBytesSoFar) {
    YtdlpRun run(OutputFormat::Mp3);
    run.feed({out("__P__40960|NA|NA|20480|NA")});
    EXPECT_TRUE(run.shared().indeterminate);
    EXPECT_EQ(run.shared().stage, "AUDIO");
    EXPECT_EQ(run.shared().detail, "40 KO · 20 KO/S");
    EXPECT_EQ(run.shared().progress, 0.0f);
    // Nothing known at all is not yet a download that moves.
    YtdlpRun nothing(OutputFormat::Mp3);
    nothing.feed({out("__P__NA|NA|NA|NA|NA")});
    EXPECT_FALSE(nothing.shared().indeterminate);
}

TEST(ProgressLine, FinishedStreamThenAudioStreamOfAnMp4Job) {
    YtdlpRun run(OutputFormat::Mp4);
    run.feed({out("__P__500|1000|NA|100|5")});
    EXPECT_EQ(run.shared().stage, "VIDÉO");
    EXPECT_FLOAT_EQ(run.shared().progress, 0.425f);

    run.feed({out("__P__1000|1000|NA|NA|0")});
    EXPECT_EQ(run.shared().stage, "FINALISATION");
    EXPECT_TRUE(run.shared().indeterminate);
    EXPECT_FLOAT_EQ(run.shared().progress, 0.85f);
    EXPECT_EQ(run.state.stream_restarts, 0u);

    run.feed({out("__P__100|1000|NA|NA|NA")});
    EXPECT_EQ(run.state.stream_restarts, 1u);
    EXPECT_EQ(run.shared().stage, "AUDIO");
    EXPECT_FALSE(run.shared().indeterminate);
    EXPECT_FLOAT_EQ(run.shared().progress, 0.865f);

    run.feed({out("__P__1000|1000|NA|NA|NA")});
    EXPECT_EQ(run.shared().stage, "FINALISATION");
    EXPECT_FLOAT_EQ(run.shared().progress, 1.0f);

    // A third stream counts too and stays in the audio phase.
    run.feed({out("__P__0|1000|NA|NA|NA")});
    EXPECT_EQ(run.state.stream_restarts, 2u);
    EXPECT_EQ(run.shared().stage, "AUDIO");
    EXPECT_FLOAT_EQ(run.shared().progress, 1.0f) << "the bar never moves back";
}

// Each video of a list begins with its list line: its streams count from the video again, and
// it fills the part of the bar the list gives it.
TEST(ProgressLine, EachVideoOfAListBeginsWithItsVideoStream) {
    YtdlpRun run(OutputFormat::Mp4);
    // As the worker sets them after each list line: the first half, then the second.
    run.feed({out("__L__1|2|\"Liste\"")});
    run.state.bar_share = 0.5;
    run.feed({out("__P__1000|1000|NA|NA|0"), out("__P__100|1000|NA|NA|NA")});
    EXPECT_EQ(run.shared().stage, "AUDIO");
    EXPECT_EQ(run.state.place, (ListPlace{1u, 2u, "Liste"}));
    EXPECT_TRUE(run.state.several_videos);
    run.feed({out("__L__2|2|\"Liste\"")});
    run.state.bar_start = 0.5;
    run.feed({out("__P__500|1000|NA|NA|NA")});
    EXPECT_EQ(run.state.stream_restarts, 0u);
    EXPECT_EQ(run.state.videos_begun, 2u);
    EXPECT_EQ(run.shared().stage, "VID\u00C9O");
    EXPECT_FLOAT_EQ(run.shared().progress, 0.5f + 0.5f * 0.425f);
    // A video of no list: no index, and a missing title as either version prints it.
    for (const char* line : {"__L__NA|NA|NA", "__L__NA|NA|\"NA\""}) {
        run.feed({out(line)});
        EXPECT_FALSE(run.state.place.several()) << line;
    }
    run.feed({out("__L__1|1|\"Une page\"")});
    EXPECT_FALSE(run.state.place.several()) << "a page of one video";
}

// The cover line names the current video's thumbnail; the next video begins without one, and a
// line that is no JSON string was not printed by the job's template.
TEST(CoverLine, NamesTheThumbnailOfTheCurrentVideoOnly) {
    YtdlpRun run(OutputFormat::Mp3);
    run.feed({out("__L__1|2|\"Liste\""), out("__C__\"https://i.example/1.jpg?a=\\\"b\\\"\"")});
    EXPECT_EQ(run.state.cover_url, "https://i.example/1.jpg?a=\"b\"");
    run.feed({out("__L__2|2|\"Liste\""), out("__C__https://i.example/2.jpg")});
    EXPECT_EQ(run.state.cover_url, "");
    run.feed({out("__C__\"\"")});
    EXPECT_EQ(run.state.cover_url, "");
}

TEST(ProgressLine, RestartsAreCountedForAudioFormatsToo) {
    YtdlpRun run(OutputFormat::Mp3);
    run.feed({out("__P__950|1000|NA|NA|NA"), out("__P__100|1000|NA|NA|NA")});
    EXPECT_EQ(run.state.stream_restarts, 1u);
    EXPECT_EQ(run.shared().stage, "AUDIO");
    EXPECT_FLOAT_EQ(run.shared().progress, 0.95f);
}

TEST(ProgressLine, RestartNeedsMoreThanNinetyPercentThenLessThanTwenty) {
    struct Case {
        std::string first, second;
        unsigned restarts;
    };
    const Case cases[] = {
        {"__P__901|1000|NA|NA|NA", "__P__199|1000|NA|NA|NA", 1},
        {"__P__900|1000|NA|NA|NA", "__P__0|1000|NA|NA|NA", 0},
        {"__P__950|1000|NA|NA|NA", "__P__200|1000|NA|NA|NA", 0},
        {"__P__950|1000|NA|NA|NA", "__P__NA|NA|NA|NA|NA", 1},     // fraction 0 without a total
        {"__P__5000|1000|NA|NA|NA", "__P__10|1000|NA|NA|NA", 1},  // clamped to 1 first
        {"__P__nan|1000|NA|NA|NA", "__P__10|1000|NA|NA|NA", 0},
    };
    for (const Case& c : cases) {
        YtdlpRun run(OutputFormat::Mp4);
        run.feed({out(c.first), out(c.second)});
        EXPECT_EQ(run.state.stream_restarts, c.restarts) << c.first << " then " << c.second;
    }
}

TEST(ProgressLine, FewerThanFivePiecesChangeNothing) {
    YtdlpRun run(OutputFormat::Mp4);
    run.feed({out("__P__950|1000|NA|NA|NA")});
    const JobState before = run.shared();
    run.feed({out("__P__1|10|NA|NA"), out("__P__"), err("__P__1|2")});
    const JobState after = run.shared();
    EXPECT_EQ(after.stage, before.stage);
    EXPECT_EQ(after.detail, before.detail);
    EXPECT_EQ(after.progress, before.progress);
    EXPECT_EQ(run.state.previous_fraction, 0.95) << "the ignored lines keep the fraction";
    EXPECT_TRUE(run.state.last_stderr_line.empty()) << "a progress marker is no error text";

    run.feed({out("__P__10|1000|NA|NA|NA")});
    EXPECT_EQ(run.state.stream_restarts, 1u);
}

TEST(ProgressLine, ProgressThatIsNotANumberLeavesTheBar) {
    YtdlpRun run(OutputFormat::Wav, 0.5f);
    run.feed({out("__P__nan|1000|NA|NA|NA")});
    EXPECT_EQ(run.shared().progress, 0.5f);
    EXPECT_EQ(run.shared().stage, "AUDIO");
    run.feed({out("__P__inf|inf|NA|NA|NA")});
    EXPECT_EQ(run.shared().progress, 0.5f);
    run.feed({out("__P__700|1000|NA|NA|NA")});
    EXPECT_FLOAT_EQ(run.shared().progress, 0.7f);
}

// A DASH manifest that states no sizes: yt-dlp's estimate of the video moves with each fragment
// and the audio's total is its own. The detail gives the job's bytes so far, a total only once
// the whole is known, and never one that falls.
TEST(ProgressLine, AnMp4JobShowsATotalOnlyOnceTheWholeIsKnownAndNeverALowerOne) {
    YtdlpRun run(OutputFormat::Mp4);
    run.feed({out("__S__10.0|NA|NA|NA|NA|NA|NA|a")});
    const struct {
        std::string line, detail;
    } steps[] = {
        {"__P__1048576|NA|15938355|1048576|NA", "1,0 MO \u00B7 1,0 MO/S"},
        {"__P__5242880|NA|11010048|1048576|NA", "5,0 MO \u00B7 1,0 MO/S"},
        {"__P__11954816|NA|12058624|1048576|NA", "11,4 MO \u00B7 1,0 MO/S"},
        {"__P__11954816|11954816|NA|NA|NA", "11,4 MO"},
        // The audio's exact total completes the whole: the video's bytes and its own.
        {"__P__102400|984064|NA|1048576|NA", "11,5 MO / 12,3 MO \u00B7 1,0 MO/S"},
        {"__P__984064|984064|NA|NA|NA", "12,3 MO / 12,3 MO"},
    };
    for (const auto& step : steps) {
        run.feed({out(step.line)});
        EXPECT_EQ(run.shared().detail, step.detail) << step.line;
    }
    EXPECT_EQ(run.shared().stage, "FINALISATION");
}

TEST(ProgressLine, AStallShowsTheLastSizesWithZeroSpeedOnlyWhileDownloading) {
    struct Case {
        const char* name;
        std::vector<OutputLine> lines;
        std::string detail;  // after the stall is shown
    };
    const Case cases[] = {
        {"sizes known", {out("__P__1048576|2097152|NA|524288|3")}, "1,0 MO / 2,0 MO · 0 KO/S"},
        {"no total", {out("__P__1048576|NA|NA|524288|NA")}, "1,0 MO · 0 KO/S"},
        // A finished stream shows no speed any more.
        {"stream finished", {out("__P__2097152|2097152|NA|524288|NA")}, "2,0 MO / 2,0 MO"},
        {"no progress yet", {out("__T__\"Titre\"")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YtdlpRun run(OutputFormat::Mp3);
        for (const OutputLine& line : c.lines)
            run.feed({line});
        const JobState before = run.shared();
        show_stalled_download(run.state, run.job);
        const JobState after = run.shared();
        EXPECT_EQ(after.detail, c.detail);
        EXPECT_EQ(after.stage, before.stage);
        EXPECT_EQ(after.progress, before.progress);
        EXPECT_EQ(after.indeterminate, before.indeterminate);
    }
}

// yt-dlp knows the sizes of both formats it chose: the detail gives the whole job's bytes
// against their sum from the first line on, through the video and the audio.
TEST(PlanLine, KnownSizesGiveOneTotalFromTheStart) {
    YtdlpRun run(OutputFormat::Mp4);
    run.feed({out("__S__4.0|NA|3145728|2097152|NA|1048576|NA|a")});
    const struct {
        std::string line, detail;
        float progress;
    } steps[] = {
        {"__P__1024|2097152|NA|NA|NA", "1 KO / 3,0 MO", 1024.0f / 3145728.0f},
        {"__P__2097152|2097152|NA|NA|NA", "2,0 MO / 3,0 MO", 2.0f / 3.0f},
        {"__P__1024|1048576|NA|NA|NA", "2,0 MO / 3,0 MO", 2098176.0f / 3145728.0f},
        {"__P__524288|1048576|NA|NA|NA", "2,5 MO / 3,0 MO", 2.5f / 3.0f},
    };
    for (const auto& step : steps) {
        run.feed({out(step.line)});
        EXPECT_EQ(run.shared().detail, step.detail) << step.line;
        EXPECT_NEAR(run.shared().progress, step.progress, 1e-4) << step.line;
    }
    EXPECT_EQ(run.shared().stage, "AUDIO");
}

// An hour of audio made an MP3: once the download is in, the bar and the detail follow ffmpeg.
TEST(PlanLine, TheConversionMovesTheBarAndShowsItsTimeLeft) {
    YtdlpRun run(OutputFormat::Mp3);
    run.feed({out("__S__3600|60000000|NA|NA|NA|NA|NA|NA"),
              out("__P__60000000|60000000|NA|10000000|0")});
    EXPECT_TRUE(run.state.awaiting_conversion);
    EXPECT_EQ(run.shared().stage, "FINALISATION");
    EXPECT_EQ(run.shared().detail, "57,2 MO / 57,2 MO") << "a finished download shows no speed";
    EXPECT_FALSE(run.shared().indeterminate);
    const float downloaded = run.shared().progress;
    EXPECT_LT(downloaded, 0.2f);

    show_conversion({1512.0, 36.0, false}, run.state, run.job);
    EXPECT_EQ(run.shared().stage, "FINALISATION");
    EXPECT_EQ(run.shared().detail, "RESTE 0:58") << "the bar's percentage is the only one";
    EXPECT_GT(run.shared().progress, downloaded);
    show_conversion({3600.0, std::nullopt, true}, run.state, run.job);
    EXPECT_EQ(run.shared().detail, "") << "no speed, no time left to give";
    EXPECT_FLOAT_EQ(run.shared().progress, 1.0f);

    // Without a length there is nothing to measure it against: the bar runs as before.
    YtdlpRun unknown(OutputFormat::Mp3);
    unknown.feed({out("__S__NA|NA|NA|NA|NA|NA|NA|NA"), out("__P__1000|1000|NA|NA|NA")});
    EXPECT_FALSE(unknown.state.awaiting_conversion);
    EXPECT_TRUE(unknown.shared().indeterminate);
    show_conversion({10.0, 1.0, false}, unknown.state, unknown.job);
    EXPECT_EQ(unknown.shared().detail, "1 KO / 1 KO");
}

// A bare file's link states no length: the worker is asked to read it from the file, once, and
// with it the conversion shows progress; without it the bar goes on as it was.
TEST(PlanLine, AnUnknownLengthIsAskedForOnceAndMakesTheConversionMeasurable) {
    YtdlpRun run(OutputFormat::Mp3);
    run.feed({out("__S__NA|NA|NA|NA|NA|NA|NA|NA"), out("__P__500|60000000|NA|10000000|5")});
    EXPECT_FALSE(run.state.length_wanted) << "not before the download is in";
    run.feed({out("__P__60000000|60000000|NA|10000000|0")});
    EXPECT_TRUE(run.state.length_wanted);
    EXPECT_TRUE(run.shared().indeterminate);
    const float downloaded = run.shared().progress;
    EXPECT_LT(downloaded, 1.0f) << "the conversion keeps a share";
    learn_media_length(1800.0, run.state);
    EXPECT_FALSE(run.state.length_wanted);
    EXPECT_TRUE(run.state.awaiting_conversion);
    show_conversion({900.0, 30.0, false}, run.state, run.job);
    EXPECT_FALSE(run.shared().indeterminate);
    EXPECT_GT(run.shared().progress, downloaded);
    EXPECT_EQ(run.shared().detail, "RESTE 0:30");
    run.feed({out("__P__60000000|60000000|NA|NA|0")});
    EXPECT_FALSE(run.state.length_wanted) << "asked once per video";

    YtdlpRun unreadable(OutputFormat::Wav);
    unreadable.feed({out("__S__NA|NA|NA|NA|NA|NA|NA|NA"), out("__P__1000|1000|NA|NA|NA")});
    ASSERT_TRUE(unreadable.state.length_wanted);
    learn_media_length(std::nullopt, unreadable.state);
    EXPECT_FALSE(unreadable.state.awaiting_conversion);
    unreadable.feed({out("__P__1000|1000|NA|NA|NA")});
    EXPECT_FALSE(unreadable.state.length_wanted);
    // The next video of a list asks again.
    unreadable.feed({out("__L__2|2|\"Liste\""), out("__S__NA|NA|NA|NA|NA|NA|NA|NA"),
                     out("__P__1000|1000|NA|NA|NA")});
    EXPECT_TRUE(unreadable.state.length_wanted);
    // An MP4 of one stream converts nothing and needs no length.
    YtdlpRun single(OutputFormat::Mp4);
    single.feed({out("__S__NA|1000|NA|NA|NA|NA|NA|NA"), out("__P__1000|1000|NA|NA|NA")});
    EXPECT_FALSE(single.state.length_wanted);
}

// Each video of a list has its own plan, streams and conversion: its bar, known totals and
// encoding fill the part of the whole bar that the list gives it, from nothing again.
TEST(PlanLine, EachVideoOfAListFillsItsShareWithItsOwnPlanAndConversion) {
    YtdlpRun run(OutputFormat::Mp3);
    // As the worker sets them after each list line: the first half, then the second.
    run.feed({out("__L__1|2|\"Liste\"")});
    run.state.bar_share = 0.5;
    run.feed({out("__S__3600|60000000|NA|NA|NA|NA|NA|NA"),
              out("__P__60000000|60000000|NA|10000000|0")});
    EXPECT_TRUE(run.state.awaiting_conversion);
    show_conversion({3600.0, std::nullopt, true}, run.state, run.job);
    EXPECT_EQ(run.shared().detail, "");
    EXPECT_FLOAT_EQ(run.shared().progress, 0.5f) << "the first video fills its half";

    run.feed({out("__L__2|2|\"Liste\"")});
    run.state.bar_start = 0.5;
    EXPECT_FALSE(run.state.awaiting_conversion) << "the next video downloads first";
    run.feed({out("__S__60|2000000|NA|NA|NA|NA|NA|NA"), out("__P__1000000|2000000|NA|1000000|1")});
    EXPECT_EQ(run.shared().detail.substr(0, 15), "977 KO / 1,9 MO") << "the second video's own total";
    const float halfway = run.shared().progress;
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 0.75f);
    run.feed({out("__P__2000000|2000000|NA|1000000|0")});
    EXPECT_TRUE(run.state.awaiting_conversion);
    show_conversion({30.0, 30.0, false}, run.state, run.job);
    EXPECT_EQ(run.shared().stage, "FINALISATION");
    EXPECT_EQ(run.shared().detail, "RESTE 0:01");
    EXPECT_GT(run.shared().progress, halfway);
    EXPECT_LT(run.shared().progress, 1.0f);
    show_conversion({60.0, std::nullopt, true}, run.state, run.job);
    EXPECT_FLOAT_EQ(run.shared().progress, 1.0f);
}

TEST(MarkerLines, TitleAndFile) {
    YtdlpRun run(OutputFormat::Mp4);
    run.feed({out(R"(__T__"Ma vid\u00e9o \u00b7 l'\u00e9t\u00e9")"), err(R"(__T__"")")});
    EXPECT_EQ(run.shared().video_title, "") << "a stderr title line counts, even empty";

    run.feed({out(R"(__T__"Ma vid\u00e9o \u00b7 l'\u00e9t\u00e9 \ud83c\udfb5")")});
    EXPECT_EQ(run.shared().video_title, "Ma vidéo · l'été 🎵");

    run.feed({out(R"(__F__"/out/first.mp4")"), out(R"(__F__"/out/Ma vid\u00e9o.mp4")")});
    EXPECT_EQ(run.state.final_path, platform::path_from_text("/out/Ma vidéo.mp4"));
    EXPECT_EQ(run.shared().stage, "") << "file lines do not touch the shared record";

    run.feed({out(R"( __T__"not a title")"), out(R"(x__F__"/nope")"), out("_P__1|1|1|1|1")});
    EXPECT_EQ(run.shared().video_title, "Ma vidéo · l'été 🎵");
    EXPECT_EQ(run.state.final_path, platform::path_from_text("/out/Ma vidéo.mp4"));
    EXPECT_EQ(run.shared().progress, 0.0f);
}

// Titles and paths arrive as JSON strings: a rest that is none was not printed by our templates
// (the text of a title or a path broken over lines), and changes nothing.
TEST(MarkerLines, RestThatIsNoJsonStringIsIgnored) {
    YtdlpRun run(OutputFormat::Mp4);
    run.feed({out(R"(__T__"Vrai")"), out(R"(__F__"/out/Vrai.mp4")")});
    run.feed({out("__T__"), out("__T__Faux"), out(R"(__T__"Faux)"), out("__F__/etc/passwd"),
              out(R"(__F__"/etc/passwd" x)"), out("__F__")});
    EXPECT_EQ(run.shared().video_title, "Vrai");
    EXPECT_EQ(run.state.final_path, std::filesystem::path("/out/Vrai.mp4"));
}

// The title is shown on one line: line breaks and other control characters inside it are spaces.
TEST(MarkerLines, ControlCharactersOfTheTitleBecomeSpaces) {
    YtdlpRun run(OutputFormat::Mp3);
    run.feed({out(R"(__T__"Un\n__F__/etc/passwd\r\n__P__1|1|1|1|1\t\u0007\u007f")")});
    EXPECT_EQ(run.shared().video_title, "Un __F__/etc/passwd  __P__1|1|1|1|1   ");
    EXPECT_EQ(run.shared().progress, 0.0f);
    EXPECT_FALSE(run.state.final_path.has_value());
}

TEST(MarkerLines, ATitleKeepsItsFirstCharactersOnly) {
    struct Case {
        std::string title, kept;
    };
    std::string accents, emoji_at_the_end;
    for (std::size_t i = 0; i < MAX_TITLE_CHARACTERS + 100; ++i)
        accents += "\xC3\xA9";
    const std::string ascii(MAX_TITLE_CHARACTERS - 1, 'a');
    const Case cases[] = {
        {accents, accents.substr(0, 2 * MAX_TITLE_CHARACTERS)},
        {ascii + "\xF0\x9F\x8E\xB5" + "\xF0\x9F\x8E\xB5", ascii + "\xF0\x9F\x8E\xB5"},
        {ascii + "\n", ascii + " "},
    };
    for (const Case& c : cases) {
        YtdlpRun run(OutputFormat::Mp3);
        std::string escaped;
        for (const char ch : c.title)
            escaped += ch == '\n' ? std::string("\\n") : std::string(1, ch);
        run.feed({out("__T__\"" + escaped + "\"")});
        EXPECT_EQ(run.shared().video_title, c.kept);
    }
}

// What the reader keeps of a progress line too long to keep whole.
TEST(ProgressLine, ALineCutByTheBoundIsHarmless) {
    struct Case {
        std::string line;
        float progress;
    };
    const std::string digits(2 * MAX_LINE_BYTES, '5');
    const Case cases[] = {
        {"__P__1|2|NA|NA|NA|" + digits, 0.5f},
        {"__P__1|4|NA|NA|" + digits, 0.25f},       // the time left is cut, and far too large
        {"__P__" + digits + "|2|NA|NA|NA", 0.0f},  // a single piece: nothing changes
    };
    for (const Case& c : cases) {
        LineSplitter splitter;
        std::string kept;
        splitter.feed(c.line + "\n", [&](std::string_view line) {
            kept = line;
            return true;
        });
        ASSERT_EQ(kept.size(), MAX_LINE_BYTES);
        YtdlpRun run(OutputFormat::Mp3);
        run.feed({out(kept)});
        EXPECT_EQ(run.shared().progress, c.progress) << c.line.substr(0, 20);
        EXPECT_LT(run.shared().detail.size(), 100u) << c.line.substr(0, 20);
    }
}

TEST(ErrorLines, RemembersTheLastErrorAndTheLastNonBlankLine) {
    YtdlpRun run(OutputFormat::Mp4);
    run.feed({out("ERROR: printed on stdout"), out("plain output")});
    EXPECT_EQ(run.state.last_error_line, "");
    EXPECT_EQ(run.state.last_stderr_line, "");

    run.feed({err("ERROR: [youtube] abc: Video unavailable")});
    EXPECT_EQ(run.state.last_error_line, "ERROR: [youtube] abc: Video unavailable");
    EXPECT_EQ(run.state.last_stderr_line, "ERROR: [youtube] abc: Video unavailable");

    run.feed({err("WARNING: something else"), err(""), err(" \t\xE2\x80\x83")});
    EXPECT_EQ(run.state.last_error_line, "ERROR: [youtube] abc: Video unavailable");
    EXPECT_EQ(run.state.last_stderr_line, "WARNING: something else");

    run.feed({err(" ERROR: indented"), err("error: lower case")});
    EXPECT_EQ(run.state.last_error_line, "ERROR: [youtube] abc: Video unavailable");
    EXPECT_EQ(run.state.last_stderr_line, "error: lower case");

    run.feed({err("ERROR:")});
    EXPECT_EQ(run.state.last_error_line, "ERROR:");
    EXPECT_EQ(run.shared().stage, "") << "error lines do not touch the shared record";
}

}  // namespace
}  // namespace zv::job
