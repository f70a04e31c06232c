#include "download/job/link_list.h"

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

}  // namespace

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
