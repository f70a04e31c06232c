#pragma once
// Shortening a line, for texts whose length the screen cannot choose: to a width in pixels (an
// error message, an output folder; the caller passes how its face and size measure a text) or to
// a number of characters (a video's title, a file name). Pure functions, any thread.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zv::ui {

// The width a text takes in one face and size.
using MeasureWidth = std::function<float(std::string_view)>;

// `text` unchanged when it is at most `width` wide; otherwise its longest start (whole
// characters) that, followed by "…", is. "…" alone when not even one character fits.
std::string fit_end(std::string_view text, float width, const MeasureWidth& measure);

// `text` on at most two lines, each at most `width` wide: unchanged on the first when it fits;
// otherwise broken, both lines whole, before the last " · " that allows it, else at the last
// space that does. Too long for two lines, the instruction after the last " · " keeps the second
// line whole when it fits there and the start is cut with fit_end; else the second line is.
// The second line is empty when one is enough.
struct TwoLines {
    std::string first;
    std::string second;
};
TwoLines fit_two_lines(std::string_view text, float width, const MeasureWidth& measure);

// A folder's path shortened in its middle so that it is at most `width` wide: first whole folder
// names leave from the middle ("/home/…/Musique", keeping the first name and as many of the
// last as fit), then the first name goes ("…/Musique"), and when even that is too wide the
// characters between a short start and the end go ("…/Mus…que"). `separators` are the characters
// that end a folder name.
std::string fit_path_middle(std::string_view path, float width, const MeasureWidth& measure,
                            std::string_view separators);

// `text` unchanged when it has at most `count` characters (Unicode scalar values); otherwise its
// first `count` − 1 characters followed by "…".
std::string cut_text(std::string_view text, std::size_t count);

// `name` unchanged when it has at most `count` characters; otherwise cut so that its extension
// (from its last dot, when that dot is not the first character and at most 8 characters follow
// it) stays whole after the "…": "Un titre très lo….mp4".
std::string cut_keeping_extension(std::string_view name, std::size_t count);

}  // namespace zv::ui
