/*
 * Reads back the lines yt-dlp was asked to print. read_marked_line finds the marker, strips it and
 * hands the rest to the parser of that kind, whose result becomes one alternative of MarkedLine. A
 * marked line that fails to parse becomes UnreadableLine rather than nothing, so the caller can
 * still tell it from yt-dlp's own output.
 */
#include "download/job/run/ytdlp_protocol.h"

#include "download/job/run/json_string.h"
#include "platform/utf8_text.h"

namespace zv::job {
namespace {

std::optional<unsigned> list_number(std::string_view text) {
    text = platform::trim_space(text);
    unsigned value = 0;
    // Nine digits at most keep the value under 1,000,000,000, so the sum below cannot overflow a
    // 32-bit unsigned.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// "index|count|title"; yt-dlp prints "NA" for a number it does not know and null for a missing
// title.
ListPlace parse_list_place(std::string_view fields) {
    // Fields that cannot be read stay at their defaults, so a list line never becomes an
    // UnreadableLine: "NA|NA|null" gives no index, no count and an empty title.
    ListPlace place;
    const std::size_t bar = fields.find('|');
    if (bar == std::string_view::npos)
        return place;
    // Only the first two bars separate fields; the title is all that follows, so a '|' inside it
    // is kept.
    const std::size_t second = fields.find('|', bar + 1);
    place.index = list_number(fields.substr(0, bar));
    place.count = list_number(fields.substr(
        bar + 1, second == std::string_view::npos ? std::string_view::npos : second - bar - 1));
    if (second != std::string_view::npos) {
        if (std::optional<std::string> title = decode_json_string(fields.substr(second + 1)))
            place.title = std::move(*title);
    }
    return place;
}

// The string of a line that holds nothing else; unreadable when the rest is no JSON string
// literal, which our arguments never print.
template <class Line>
MarkedLine string_line(std::string_view literal) {
    if (std::optional<std::string> text = decode_json_string(literal))
        return Line{std::move(*text)};
    return UnreadableLine{};
}

// For parsers that return their own alternative of MarkedLine, where string_line has to wrap a
// bare string.
template <class Value>
MarkedLine or_unreadable(std::optional<Value> value) {
    if (value)
        return std::move(*value);
    return UnreadableLine{};
}

}  // namespace

// The markers all differ and none begins another, so the order of the tests does not change the
// result.
std::optional<MarkedLine> read_marked_line(std::string_view text) {
    const auto fields_after = [text](const MarkedLineKind& kind) -> std::optional<std::string_view> {
        if (!text.starts_with(kind.marker))
            return std::nullopt;
        return text.substr(kind.marker.size());
    };
    if (const auto fields = fields_after(PROGRESS_LINE))
        return or_unreadable(parse_progress_sample(*fields));
    if (const auto fields = fields_after(TITLE_LINE))
        return string_line<TitleLine>(*fields);
    if (const auto fields = fields_after(FILE_LINE))
        return string_line<FileLine>(*fields);
    if (const auto fields = fields_after(COVER_LINE))
        return string_line<CoverLine>(*fields);
    if (const auto fields = fields_after(LIST_LINE))
        return parse_list_place(*fields);
    if (const auto fields = fields_after(PLAN_LINE))
        return or_unreadable(parse_media_plan(*fields));
    return std::nullopt;
}

}  // namespace zv::job
