/*
 * Parses each atlas font's registered name into face and size once, at construction, and files the
 * font in a fixed slot; later lookups compute the same slot from the request. The book keeps
 * pointers into the atlas, so the atlas and its fonts must outlive it, and a rebuilt atlas needs a
 * new book.
 */
#include "ui/font_book.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace zv::ui {
namespace {

// Size 48 gives slot (48 − 16) / 8 = 4; 50 is off the step and gives −1, which callers must test
// before indexing.
int title_index(int size) {
    if (size < TITLE_MIN_SIZE || size > TITLE_MAX_SIZE || size % TITLE_SIZE_STEP != 0)
        return -1;
    return (size - TITLE_MIN_SIZE) / TITLE_SIZE_STEP;
}

int body_index(int size) {
    const auto* found = std::find(BODY_SIZES.begin(), BODY_SIZES.end(), size);
    return found == BODY_SIZES.end() ? -1 : static_cast<int>(found - BODY_SIZES.begin());
}

}  // namespace

std::string font_name(Face face, int size) {
    return (face == Face::Title ? "title " : "mono ") + std::to_string(size);
}

FontBook::FontBook(const ImFontAtlas& atlas) : atlas_(&atlas) {
    for (ImFont* font : atlas.Fonts) {
        if (font->ConfigData == nullptr)
            continue;
        const std::string_view name = font->ConfigData->Name;
        const std::size_t space = name.find(' ');
        if (space == std::string_view::npos)
            continue;
        int size = 0;
        const std::string_view number = name.substr(space + 1);
        if (std::from_chars(number.data(), number.data() + number.size(), size).ec != std::errc{})
            continue;
        const std::string_view kind = name.substr(0, space);
        // If two fonts carry the same name, the later one in the atlas takes the slot.
        if (kind == "title" && title_index(size) >= 0)
            title_[title_index(size)] = font;
        if (kind == "mono" && body_index(size) >= 0)
            body_[body_index(size)] = font;
    }
}

std::vector<const ImFontConfig*> FontBook::family(Face face) const {
    std::vector<const ImFontConfig*> sources;
    const ImFont* first = font(face, face == Face::Title ? TITLE_MIN_SIZE : BODY_SIZES.front());
    if (first == nullptr)
        return sources;
    // A source that added no glyph is not counted by the font itself, so the atlas is asked.
    for (const ImFontConfig& config : atlas_->ConfigData) {
        if (config.DstFont == first)
            sources.push_back(&config);
    }
    return sources;
}

ImFont* FontBook::font(Face face, int size) const {
    const int index = face == Face::Title ? title_index(size) : body_index(size);
    if (index < 0)
        return nullptr;
    return face == Face::Title ? title_[index] : body_[index];
}

}  // namespace zv::ui
