/*
 * Answers each question by reading the map file anew and scanning its lines from the top, so two
 * calls in a row may see different maps.
 */
#include "support/item_map_file.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace zv::test {

std::string ItemMapFile::text() const {
    // A missing file gives an empty text, so holds() is false and item() finds nothing.
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ItemMapFile::holds(const std::string& pattern) const {
    const std::regex whole(pattern);
    std::istringstream lines(text());
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, whole))
            return true;
    }
    return false;
}

std::optional<MapItem> ItemMapFile::item(const std::string& name) const {
    std::istringstream lines(text());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        MapItem item;
        // "play 10 20 30 40 on top" gives that box and the state "on top"; a line without four
        // numbers is passed over.
        if (!(words >> first) || first != name ||
            !(words >> item.left >> item.top >> item.width >> item.height))
            continue;
        std::getline(words >> std::ws, item.state);
        return item;
    }
    return std::nullopt;
}

std::string regex_escaped(const std::string& text) {
    static const std::string special = R"(\^$.|?*+()[]{})";
    std::string escaped;
    for (const char c : text) {
        // "a.b" becomes "a\.b", which matches only itself in holds().
        if (special.find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

}  // namespace zv::test
