#pragma once
// The characters that the screen's texts need and its two fonts lack. The atlas takes them from
// the fallback pixel font, only those that appear, so a new title with new characters makes the
// atlas grow by what it brings and no more. Interface thread only.
#include <imgui.h>

#include <cstdint>
#include <set>
#include <span>
#include <string_view>
#include <vector>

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

    // The fallback font's file, read on first use and kept; empty when the system has none.
    std::span<const unsigned char> font_data();

  private:
    std::set<ImWchar> wanted_;
    bool changed_ = false;
    bool font_read_ = false;
    std::vector<unsigned char> font_;
};

}  // namespace zv::app
