#pragma once
// The baked fonts of the screen, found by name in the toolkit's font atlas. Every size that the
// screen uses is baked on its own, so text is never scaled from another size.
//
// A font size here is the em size in logical pixels (the toolkit's own size unit is the height
// from descender to ascender, which the installer converts to).
#include <imgui.h>

#include <array>
#include <string>
#include <vector>

namespace zv::ui {

// The two kinds of text: the big title (Silkscreen Bold, then Departure Mono) and everything
// else (Departure Mono, then the toolkit's default font).
enum class Face { Title, Body };

inline constexpr std::array<int, 4> BODY_SIZES = {12, 13, 14, 16};
inline constexpr int TITLE_MIN_SIZE = 16;
inline constexpr int TITLE_MAX_SIZE = 96;
inline constexpr int TITLE_SIZE_STEP = 8;

// The name under which the font of that face and size is registered: "title 48", "mono 16".
std::string font_name(Face face, int size);

class FontBook {
  public:
    // Interface thread, with the atlas of the current context after the fonts were installed.
    explicit FontBook(const ImFontAtlas& atlas);

    // The font baked for that face and size; null when that size was not baked.
    ImFont* font(Face face, int size) const;

    // The font sources of the face's family, in the order in which they are tried (the first
    // that has a character gives it): the registered configurations of its smallest size.
    std::vector<const ImFontConfig*> family(Face face) const;

  private:
    const ImFontAtlas* atlas_;
    static constexpr int TITLE_COUNT = (TITLE_MAX_SIZE - TITLE_MIN_SIZE) / TITLE_SIZE_STEP + 1;
    std::array<ImFont*, TITLE_COUNT> title_{};
    std::array<ImFont*, BODY_SIZES.size()> body_{};
};

}  // namespace zv::ui
