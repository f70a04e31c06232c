#pragma once
// The characters that the screen's texts need and its two fonts lack. The atlas takes them from
// the system's fallback fonts, only those that appear, so a new title with new characters makes
// the atlas grow by what it brings and no more. Each character comes from the first of those
// fonts that has it (fallback_font.h gives them in order), so a title in Korean or Thai takes
// the fonts that cover it; a font is read only once a character reaches it, and let go again
// while it serves none. Interface thread only.
#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "app/fonts.h"

namespace zv::app {

class FallbackGlyphs {
  public:
    // Remembers the characters of `text` that `font` has no glyph for. Characters beyond the
    // toolkit's 16-bit range are left to the font's box, as is U+FFFD.
    void note(const ImFont& font, std::string_view text);

    // True once after new characters were noted: the atlas must be built again.
    bool take_change();
    // Whether take_change would say so, without taking it.
    bool pending() const { return changed_; }

    // The noted characters as the toolkit's glyph ranges (pairs, then 0); just the 0 when none.
    std::vector<ImWchar> ranges() const;

    // The fallback fonts that draw `chars` (toolkit glyph ranges: the characters the embedded
    // fonts lack), in order, each with the characters it is first to have. Their data and
    // ranges stay as they are until the next call; a character no font has is in none.
    std::span<const FallbackFont> fonts_for(std::span<const ImWchar> chars);

    // The font files looked at, in order; the system's fallback fonts unless a test set others.
    std::vector<std::filesystem::path> font_files;

  private:
    struct Source {
        std::vector<unsigned char> data;  // empty until a character reaches it, or after
        bool unreadable = false;
        std::vector<ImWchar> ranges;  // its characters, then 0
    };
    // Reads the source's file when it is not in memory; false when it cannot be read.
    bool load(std::size_t index);

    std::set<ImWchar> wanted_;
    bool changed_ = false;
    bool files_listed_ = false;
    std::vector<Source> sources_;
    std::map<ImWchar, int> owner_;  // the source each looked-up character comes from, or -1
    std::vector<FallbackFont> fonts_;
};

}  // namespace zv::app
