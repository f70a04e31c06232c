#include "download/job/list/link_list.h"

#include <algorithm>
#include <vector>

#include "platform/utf8_text.h"

namespace zv::job {
namespace {

bool is_line_end(char c) {
    return c == '\n' || c == '\r';
}

// The pieces of `line` between runs of white space.
std::vector<std::string_view> pieces_of(std::string_view line) {
    std::vector<std::string_view> pieces;
    while (!(line = platform::trim_leading_space(line)).empty()) {
        // A piece ends where white space begins, which trimming it off finds.
        std::size_t end = 0;
        while (end < line.size() &&
               platform::trim_leading_space(line.substr(end)).size() == line.size() - end)
            ++end;
        pieces.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return pieces;
}

// "https://…", or a host name before a path ("youtu.be/…"): no French sentence looks so.
bool looks_like_link(std::string_view piece) {
    if (piece.find("://") != std::string_view::npos)
        return true;
    const std::size_t slash = piece.find('/');
    const std::size_t dot = piece.find('.');
    return slash != std::string_view::npos && dot != std::string_view::npos && dot > 0 &&
           dot < slash;
}

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length of the scheme with its "://" when `text` starts with an http or https one, else 0.
std::size_t scheme_length(std::string_view text) {
    std::string head(text.substr(0, 8));
    std::transform(head.begin(), head.end(), head.begin(), ascii_lower);
    for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
        if (head.starts_with(scheme))
            return scheme.size();
    }
    return 0;
}

// Where a link written in running text stops: white space (the no-break spaces of French
// typography too), control characters, and the quotes and brackets that no address holds as
// they are.
bool ends_link(std::string_view rest) {
    const auto byte = static_cast<unsigned char>(rest.front());
    if (byte < 0x20 || byte == 0x7f)
        return true;
    if (platform::trim_leading_space(rest).size() != rest.size())
        return true;
    if (std::string_view("<>\"`").find(rest.front()) != std::string_view::npos)
        return true;
    // The typographic quotes, by their code points: no text of the screen shows them.
    static const std::vector<std::string> kQuotes = [] {
        std::vector<std::string> quotes;
        for (const char32_t c : {U'\u00AB', U'\u00BB', U'\u2018', U'\u2019', U'\u201C', U'\u201D',
                                 U'\u2039', U'\u203A'}) {
            platform::append_utf8(quotes.emplace_back(), c);
        }
        return quotes;
    }();
    return std::any_of(kQuotes.begin(), kQuotes.end(),
                       [&](const std::string& quote) { return rest.starts_with(quote); });
}

// A sentence's punctuation after a link is not part of it; a closing bracket is only when the
// link opened it, as some addresses do.
std::string_view without_closing_punctuation(std::string_view link, std::size_t keep) {
    while (link.size() > keep) {
        const char last = link.back();
        const auto count = [&](char c) { return std::count(link.begin(), link.end(), c); };
        const bool punctuation = std::string_view(".,;:!?'").find(last) != std::string_view::npos;
        const bool unopened = (last == ')' && count('(') < count(')')) ||
                              (last == ']' && count('[') < count(']'));
        if (!punctuation && !unopened)
            break;
        link.remove_suffix(1);
    }
    return link;
}

}  // namespace

std::vector<std::string> links_in_text(std::string_view text) {
    std::vector<std::string> links;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t scheme = scheme_length(text.substr(i));
        // "xhttps://" is a word that happens to hold a scheme, not a link.
        if (scheme == 0 || (i > 0 && is_ascii_alnum(text[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t end = i + scheme;
        while (end < text.size() && !ends_link(text.substr(end)))
            ++end;
        const std::string_view link = without_closing_punctuation(text.substr(i, end - i), scheme);
        if (link.size() > scheme) {
            std::string found(link);
            std::transform(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(scheme),
                           found.begin(), ascii_lower);
            links.push_back(std::move(found));
        }
        i = end;
    }
    return links;
}

std::string pasted_links(std::string_view pasted) {
    std::vector<std::string> links = links_in_text(pasted);
    if (links.empty()) {
        // Pasted without their scheme, links still go in when nothing else is with them.
        for (std::string_view piece : pieces_of(pasted)) {
            if (!looks_like_link(piece))
                return {};
            links.emplace_back(piece);
        }
    }
    std::string joined;
    for (const std::string& link : links) {
        if (!joined.empty())
            joined += ' ';
        joined += link;
    }
    return joined;
}

std::vector<std::string> split_links(std::string_view text) {
    std::vector<std::string> links;
    while (!text.empty()) {
        std::size_t end = 0;
        while (end < text.size() && !is_line_end(text[end]))
            ++end;
        const std::string_view line = platform::trim_space(text.substr(0, end));
        text.remove_prefix(end < text.size() ? end + 1 : end);
        if (line.empty())
            continue;
        const std::vector<std::string_view> pieces = pieces_of(line);
        bool all_links = pieces.size() > 1;
        for (std::string_view piece : pieces)
            all_links = all_links && looks_like_link(piece);
        if (all_links)
            links.insert(links.end(), pieces.begin(), pieces.end());
        else
            links.emplace_back(line);
    }
    return links;
}

std::string links_label(std::size_t count) {
    return std::to_string(count) + " LIENS";
}

}  // namespace zv::job
