/*
 * Works out from WinHTTP's texts alone which proxy serves a scheme and whether a host is exempt
 * from it. Both public functions cut their list with the same splitter and part host from port
 * with split_port, so the two lists share one reading of separators, ports and letter case. The
 * pieces are views into the caller's text and nothing is kept between calls. A chosen proxy entry
 * that cannot be read ends the lookup with std::nullopt, while such an entry in the bypass list is
 * merely passed over.
 */
#include "platform/windows/proxy_list.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace zv::platform::windows {
namespace {

bool is_separator(char c) {
    return c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string_view> entries(std::string_view list) {
    std::vector<std::string_view> found;
    size_t start = 0;
    // The index runs one past the last character so that the end of the list closes the final
    // entry as a separator would. An empty run is dropped: "a;;b" gives "a" and "b".
    for (size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || is_separator(list[i])) {
            if (i > start)
                found.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    return found;
}

char lower(char c) {
    // std::tolower is undefined for most negative values, which a plain char holding a UTF-8 byte
    // can be.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Removes "<prefix>" from the front of `text` when it is there, in any case.
bool strip_prefix(std::string_view& text, std::string_view prefix) {
    if (text.size() < prefix.size() || !equals_ignoring_case(text.substr(0, prefix.size()), prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

struct HostAndPort {
    std::string_view host;
    std::string_view port;  // empty when none is named
    bool valid = false;
};

// "<host>", "<host>:<port>", "[<IPv6>]" or "[<IPv6>]:<port>"; the brackets stay with the host.
HostAndPort split_port(std::string_view text) {
    HostAndPort split{text, {}, true};
    const size_t colon = text.rfind(':');
    const size_t bracket = text.rfind(']');
    // A colon before the last ']' belongs to the IPv6 address: "[::1]" is all host, while
    // "[::1]:8080" parts into "[::1]" and "8080".
    if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket))
        return split;
    split.host = text.substr(0, colon);
    split.port = text.substr(colon + 1);
    // A colon with nothing after it is invalid too, since all_digits refuses empty text.
    split.valid = all_digits(split.port);
    return split;
}

// '*' stands for any run of characters, including none.
bool matches(std::string_view pattern, std::string_view text) {
    size_t p = 0, t = 0;
    // Only the latest '*' is remembered: `star` is its place in the pattern, `resume` the place in
    // the text where its run ends. For "*.b" against "a.c.b" the run first ends at 1, fails at
    // 'c', then grows to 3 and matches.
    size_t star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && lower(pattern[p]) == lower(text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // With the text used up, stars left over match nothing; any other character left means no
    // match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

std::optional<std::string> proxy_from_list(std::string_view list, std::string_view scheme) {
    std::optional<std::string_view> named, unnamed;
    for (std::string_view entry : entries(list)) {
        const size_t equals = entry.find('=');
        if (equals != std::string_view::npos) {
            if (!named && equals_ignoring_case(entry.substr(0, equals), scheme))
                named = entry.substr(equals + 1);
        } else if (!unnamed) {
            unnamed = entry;
        }
    }
    std::string_view address = named ? *named : unnamed.value_or(std::string_view());
    // WinHTTP speaks plain HTTP to every proxy; any other scheme named here is none it uses.
    if (address.find("://") != std::string_view::npos && !strip_prefix(address, "http://"))
        return std::nullopt;
    // Done before split_port, which would take "8080/" for a port that is not a number.
    while (!address.empty() && address.back() == '/')
        address.remove_suffix(1);
    const HostAndPort split = split_port(address);
    // An empty host also covers the case where no entry was found and `address` stayed empty.
    if (!split.valid || split.host.empty() ||
        std::any_of(split.host.begin(), split.host.end(),
                    [](unsigned char c) { return std::iscntrl(c) != 0 || c == '/' || c == '@'; }))
        return std::nullopt;
    return "http://" + std::string(split.host) + ":" +
           (split.port.empty() ? std::string("80") : std::string(split.port));
}

bool bypasses_proxy(std::string_view bypass_list, std::string_view scheme, std::string_view host,
                    unsigned port) {
    for (std::string_view entry : entries(bypass_list)) {
        if (equals_ignoring_case(entry, "<local>")) {
            // An IPv6 address has no dot either, so the colon test keeps it from passing as a
            // local name.
            if (!host.empty() && host.find('.') == std::string_view::npos &&
                host.find(':') == std::string_view::npos)
                return true;
            continue;
        }
        if (const size_t end = entry.find("://"); end != std::string_view::npos) {
            if (!equals_ignoring_case(entry.substr(0, end), scheme))
                continue;
            entry.remove_prefix(end + 3);
        }
        const HostAndPort split = split_port(entry);
        // An entry without a port covers every port of the host.
        if (!split.valid || (!split.port.empty() && split.port != std::to_string(port)))
            continue;
        if (matches(split.host, host))
            return true;
    }
    return false;
}

}  // namespace zv::platform::windows
