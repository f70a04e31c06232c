#pragma once
// The big title's text and the characters the title family must hold for it.
#include <imgui.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace zv::ui {

inline constexpr std::string_view TITLE_TEXT = "ZOVEZAVORAROVERO";
inline constexpr int TITLE_LETTERS = 16;
static_assert(TITLE_TEXT.size() == TITLE_LETTERS);

namespace detail {
constexpr bool in_title(char c) {
    return TITLE_TEXT.find(c) != std::string_view::npos;
}
constexpr std::size_t distinct_title_letters() {
    std::size_t count = 0;
    for (char c = ' '; c <= '~'; ++c)
        count += in_title(c) ? 1 : 0;
    return count;
}
}  // namespace detail

// Glyph ranges in the toolkit's form (pairs of first and last, ended by 0): one range for each
// distinct character of the title. The title family is used for nothing else, so its large
// sizes hold only these glyphs.
inline constexpr auto TITLE_GLYPH_RANGES = [] {
    std::array<ImWchar, detail::distinct_title_letters() * 2 + 1> ranges{};
    std::size_t at = 0;
    for (char c = ' '; c <= '~'; ++c) {
        if (!detail::in_title(c))
            continue;
        ranges[at++] = static_cast<ImWchar>(c);
        ranges[at++] = static_cast<ImWchar>(c);
    }
    return ranges;
}();

}  // namespace zv::ui
