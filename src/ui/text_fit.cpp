#include "ui/text_fit.h"

#include <algorithm>
#include <vector>

#include "platform/utf8_text.h"

namespace zv::ui {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    while (!text.empty()) {
        text.remove_prefix(platform::first_characters(text, 1).size());
        ++count;
    }
    return count;
}

std::string_view last_characters(std::string_view text, std::size_t count) {
    const std::size_t total = character_count(text);
    if (count >= total)
        return text;
    return text.substr(platform::first_characters(text, total - count).size());
}

// The largest k in [0, limit] for which `fits(k)` holds, given that it holds for 0 and that
// once it fails it fails for every larger k.
std::size_t largest_fitting(std::size_t limit, const std::function<bool(std::size_t)>& fits) {
    std::size_t low = 0;
    std::size_t high = limit;
    while (low < high) {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// The path cut into folder names, each but the last with the separator that ends it.
std::vector<std::string_view> path_pieces(std::string_view path, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (separators.find(path[i]) != std::string_view::npos) {
            pieces.push_back(path.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < path.size())
        pieces.push_back(path.substr(start));
    return pieces;
}

std::string joined(const std::vector<std::string_view>& pieces, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < pieces.size(); ++i)
        text += pieces[i];
    return text;
}

}  // namespace

std::string fit_end(std::string_view text, float width, const MeasureWidth& measure) {
    if (measure(text) <= width)
        return std::string(text);
    const std::size_t kept = largest_fitting(character_count(text), [&](std::size_t k) {
        return k == 0 || measure(std::string(platform::first_characters(text, k)) +
                                 std::string(kEllipsis)) <= width;
    });
    return std::string(platform::first_characters(text, kept)) + std::string(kEllipsis);
}

TwoLines fit_two_lines(std::string_view text, float width, const MeasureWidth& measure) {
    if (measure(text) <= width)
        return {std::string(text), {}};
    const auto fits = [&](std::string_view part) { return measure(part) <= width; };
    // Broken at `at`, the rest starting after the `skip` characters of the break.
    const auto whole = [&](std::size_t at, std::size_t skip) {
        return at > 0 && fits(text.substr(0, at)) && fits(text.substr(at + skip));
    };
    constexpr std::string_view kJoint = " \u00B7 ";
    for (std::size_t at = text.rfind(kJoint); at != std::string_view::npos && at > 0;
         at = text.rfind(kJoint, at - 1)) {
        if (whole(at, kJoint.size()))
            return {std::string(text.substr(0, at)), std::string(text.substr(at + kJoint.size()))};
    }
    for (std::size_t at = text.rfind(' '); at != std::string_view::npos && at > 0;
         at = text.rfind(' ', at - 1)) {
        if (whole(at, 1))
            return {std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
    }
    // Too long for two lines: the instruction after the last " · " stays whole when it fits a
    // line, and what comes before it gives way.
    const std::size_t joint = text.rfind(kJoint);
    if (joint != std::string_view::npos && joint > 0 && fits(text.substr(joint + kJoint.size())))
        return {fit_end(text.substr(0, joint), width, measure),
                std::string(text.substr(joint + kJoint.size()))};
    std::size_t at = text.rfind(' ');
    while (at != std::string_view::npos && at > 0 && !fits(text.substr(0, at)))
        at = text.rfind(' ', at - 1);
    if (at == std::string_view::npos || at == 0) {
        // No space to break at: between characters.
        const std::size_t kept = largest_fitting(character_count(text), [&](std::size_t k) {
            return k == 0 || fits(platform::first_characters(text, k));
        });
        const std::size_t end =
            platform::first_characters(text, std::max<std::size_t>(kept, 1)).size();
        return {std::string(text.substr(0, end)), fit_end(text.substr(end), width, measure)};
    }
    return {std::string(text.substr(0, at)), fit_end(text.substr(at + 1), width, measure)};
}

std::string fit_path_middle(std::string_view path, float width, const MeasureWidth& measure,
                            std::string_view separators) {
    if (measure(path) <= width)
        return std::string(path);
    const std::vector<std::string_view> pieces = path_pieces(path, separators);
    // The head: the first folder name, with the root's separator before it when there is one.
    std::size_t head_count = 1;
    if (pieces.size() > 1 && pieces[0].size() == 1 &&
        separators.find(pieces[0][0]) != std::string_view::npos)
        head_count = 2;
    const std::string head = joined(pieces, 0, head_count);
    // The ellipsis stands for folder names, with the separator the path itself uses.
    const std::size_t first_separator = path.find_first_of(separators);
    const char separator =
        first_separator == std::string_view::npos ? separators.front() : path[first_separator];
    const std::string middle = std::string(kEllipsis) + separator;
    for (std::size_t from = head_count + 1; from < pieces.size(); ++from) {
        std::string candidate = head + middle + joined(pieces, from, pieces.size());
        if (measure(candidate) <= width)
            return candidate;
    }
    if (pieces.size() > 1) {
        std::string candidate = middle + std::string(pieces.back());
        if (measure(candidate) <= width)
            return candidate;
    }
    // Characters go from the middle: a third of what is kept at the start, the rest at the end,
    // where the folder's own name is.
    const std::size_t total = character_count(path);
    const auto cut = [&](std::size_t k) {
        const std::size_t start = k / 3;
        return std::string(platform::first_characters(path, start)) + std::string(kEllipsis) +
               std::string(last_characters(path, k - start));
    };
    const std::size_t kept = largest_fitting(
        total - 1, [&](std::size_t k) { return k == 0 || measure(cut(k)) <= width; });
    return cut(kept);
}

std::string cut_text(std::string_view text, std::size_t count) {
    if (count == 0)
        return {};
    if (platform::first_characters(text, count).size() == text.size())
        return std::string(text);
    std::string cut(platform::first_characters(text, count - 1));
    cut += kEllipsis;
    return cut;
}

std::string cut_keeping_extension(std::string_view name, std::size_t count) {
    const std::size_t dot = name.rfind('.');
    const bool has_extension =
        dot != std::string_view::npos && dot != 0 && character_count(name.substr(dot + 1)) <= 8;
    const std::size_t extension = has_extension ? character_count(name.substr(dot)) : 0;
    if (!has_extension || count <= extension + 1)
        return cut_text(name, count);
    if (character_count(name) <= count)
        return std::string(name);
    return cut_text(name.substr(0, dot), count - extension) + std::string(name.substr(dot));
}

}  // namespace zv::ui
