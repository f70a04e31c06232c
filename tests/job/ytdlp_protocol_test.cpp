/*
 * Checks that the lines yt-dlp is told to print and the reader that parses them agree with each
 * other. One test fills in the real print arguments with sample values, as yt-dlp would, and
 * passes the result through read_marked_line, so a change to either side alone shows up here. The
 * other feeds hand-written lines to the same reader, to fix the boundary between no marked line,
 * an unreadable one and a valid one.
 */
#include "download/job/run/ytdlp_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zv::job {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The line yt-dlp prints by `kind`'s argument, each field filled in with its value.
std::string printed(const MarkedLineKind& kind, const Fields& fields) {
    // What yt-dlp prints starts after the first colon of the argument. With no colon, find gives
    // npos, npos + 1 wraps to 0, and the whole text is kept.
    std::string line(kind.print.substr(kind.print.find(':') + 1));
    for (const auto& [field, value] : fields) {
        // The closing parenthesis is part of the key, so "%(filesize)s" cannot match inside
        // "%(filesize_approx)s".
        const std::size_t at = line.find(field);
        EXPECT_NE(at, std::string::npos) << field;
        // The EXPECT above does not end the function, and replace at npos would throw.
        if (at != std::string::npos)
            line.replace(at, field.size(), value);
    }
    // Catches a field added to the argument but not to the test's list.
    EXPECT_EQ(line.find("%("), std::string::npos) << "a field left unfilled: " << line;
    return line;
}

// Line must be default constructible: a failure is recorded and an empty value returned, since
// gtest's ASSERT macros only work in functions returning void.
template <class Line>
Line read_as(const std::string& text) {
    std::optional<MarkedLine> marked = read_marked_line(text);
    if (!marked) {
        ADD_FAILURE() << "no marked line: " << text;
        return {};
    }
    if (Line* line = std::get_if<Line>(&*marked))
        return std::move(*line);
    ADD_FAILURE() << "read as another kind (" << marked->index() << "): " << text;
    return {};
}

// What each argument makes yt-dlp print reads back as its kind of line, with the values yt-dlp
// put in: its strings as JSON, "NA" for what it does not know.
TEST(YtdlpProtocol, EachPrintedLineReadsBackAsItsKind) {
    // The title holds the same bar that separates the fields, and must still come back whole. "NA"
    // for the count becomes nullopt rather than 0.
    EXPECT_EQ(read_as<ListPlace>(printed(LIST_LINE, {{"%(playlist_index)s", "2"},
                                                     {"%(playlist_count)s", "NA"},
                                                     {"%(playlist_title)j", R"("Ma | liste")"}})),
              (ListPlace{2u, std::nullopt, "Ma | liste"}));
    // The raw string keeps \n as two characters, so the printed text is still one line. Decoding
    // the JSON gives a real newline followed by what looks like another marker, which must stay
    // part of the title.
    EXPECT_EQ(read_as<TitleLine>(printed(TITLE_LINE, {{"%(title)j", R"("Un\n__F__\u00e9t\u00e9")"}}))
                  .title,
              "Un\n__F__été");
    EXPECT_EQ(read_as<FileLine>(printed(FILE_LINE, {{"%(filepath)j", R"("/o/a \"b\".mp4")"}})).path,
              "/o/a \"b\".mp4");
    // The empty default after the bar makes a missing thumbnail print as "", which is a valid
    // cover line with an empty url.
    EXPECT_EQ(read_as<CoverLine>(printed(COVER_LINE, {{"%(thumbnail|)j", R"("")"}})).url, "");

    // An exact size wins and is marked exact: stream 0 gets 20000000. Stream 1 has "NA" there, so
    // it takes the approximate 5600000 and is marked inexact.
    const MediaPlan plan = read_as<MediaPlan>(
        printed(PLAN_LINE, {{"%(duration)s", "212.0"},
                            {"%(filesize)s", "NA"},
                            {"%(filesize_approx)s", "25600000"},
                            {"%(requested_formats.0.filesize)s", "20000000"},
                            {"%(requested_formats.0.filesize_approx)s", "NA"},
                            {"%(requested_formats.1.filesize)s", "NA"},
                            {"%(requested_formats.1.filesize_approx)s", "5600000"},
                            {"%(requested_formats.1.format_id)s", "251"}}));
    EXPECT_EQ(plan.duration, 212.0);
    ASSERT_EQ(plan.streams.size(), 2u);
    EXPECT_EQ(plan.streams[0].bytes, 20e6);
    EXPECT_TRUE(plan.streams[0].exact);
    EXPECT_EQ(plan.streams[1].bytes, 5.6e6);
    EXPECT_FALSE(plan.streams[1].exact);

    const ProgressSample sample =
        read_as<ProgressSample>(printed(PROGRESS_LINE, {{"%(progress.downloaded_bytes)s", "1"},
                                                        {"%(progress.total_bytes)s", "2"},
                                                        {"%(progress.total_bytes_estimate)s", "NA"},
                                                        {"%(progress.speed)s", "4.5"},
                                                        {"%(progress.eta)s", "5"}}));
    EXPECT_EQ(sample.downloaded, 1.0);
    EXPECT_EQ(sample.total, 2.0);
    EXPECT_EQ(sample.total_estimate, std::nullopt);
    EXPECT_EQ(sample.speed, 4.5);
    EXPECT_EQ(sample.eta, 5.0);
}

// A line that starts with no marker is yt-dlp's own; one that starts with a marker but holds
// what no argument prints counts for nothing. A list line always begins a video, whatever its
// fields.
TEST(YtdlpProtocol, OtherLinesAreYtdlpsOwnOrUnreadable) {
    // Near misses: a space before the marker, an underscore short, an unknown letter, and an empty
    // line.
    for (const char* own : {"ERROR: x", R"( __T__"x")", "_P__1|1|1|1|1", "__X__1", "", "[download]"})
        EXPECT_FALSE(read_marked_line(own).has_value()) << own;
    // Text missing, unquoted, unclosed or followed by more, then numbers in a count that no
    // argument prints.
    for (const char* unreadable : {"__T__", "__T__x", R"(__T__"a" b)", R"(__F__"/a)", "__C__u",
                                   "__P__1|2|3|4", "__P__", "__S__1|2|3|4|5|6|7"}) {
        const std::optional<MarkedLine> marked = read_marked_line(unreadable);
        ASSERT_TRUE(marked.has_value()) << unreadable;
        EXPECT_TRUE(std::holds_alternative<UnreadableLine>(*marked)) << unreadable;
    }
    EXPECT_EQ(read_as<ListPlace>("__L__"), ListPlace{});
    EXPECT_EQ(read_as<ListPlace>("__L__NA|NA|NA"), ListPlace{});
    // Spaces around a number are ignored, and a JSON null title reads as an empty string.
    EXPECT_EQ(read_as<ListPlace>("__L__ 3 |7|null"), (ListPlace{3u, 7u, ""}));
}

}  // namespace
}  // namespace zv::job
