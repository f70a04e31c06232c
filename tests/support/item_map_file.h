#pragma once
// The item map the program keeps when started with ZV_ITEM_MAP naming a file: its controls by
// name with their boxes, and what it has seen of the window, the pointer and the keys. Read whole
// at each question, as the program replaces it whole.
#include <filesystem>
#include <optional>
#include <string>

namespace zv::test {

struct MapItem {
    int left = 0, top = 0, width = 0, height = 0;  // in the window's pixels
    std::string state;                             // the words after the box
    float centre_x() const { return static_cast<float>(left) + static_cast<float>(width) / 2.0f; }
    float centre_y() const { return static_cast<float>(top) + static_cast<float>(height) / 2.0f; }
};

class ItemMapFile {
  public:
    explicit ItemMapFile(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& path() const { return file_; }

    // Whether one line of the map matches `pattern` whole (an ECMAScript regular expression).
    bool holds(const std::string& pattern) const;
    // The item of that name as the map has it now; none without it or without a map.
    std::optional<MapItem> item(const std::string& name) const;
    // The map's text, for a failure's message.
    std::string text() const;

  private:
    std::filesystem::path file_;
};

// `text` with the characters a regular expression gives a meaning escaped.
std::string regex_escaped(const std::string& text);

}  // namespace zv::test
