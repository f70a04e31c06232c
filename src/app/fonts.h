#pragma once
// The program's two embedded fonts, baked at every size the screen uses.
#include <imgui.h>

#include <span>
#include <vector>

namespace zv::app {

// A font behind the body fonts for characters they lack, and which of its characters to bake
// (toolkit glyph ranges); nothing is taken from it when either is empty.
struct FallbackFont {
    std::span<const unsigned char> data;
    const ImWchar* ranges = nullptr;
};

// The characters that texts brought after the first atlas, as toolkit glyph ranges (pairs, then
// 0), split between the fonts that draw them.
struct AddedGlyphs {
    std::vector<ImWchar> body;      // the body fonts': the first atlas's and Departure Mono's own
    std::vector<ImWchar> fallback;  // the rest, for the fallback font; just the 0 when none
};

// Interface thread. Splits the characters `noted` (glyph ranges) between Departure Mono, for those
// it has in its blocks, and the fallback font.
AddedGlyphs split_added_glyphs(std::span<const ImWchar> noted);

// Interface thread, once, before the first frame. Keeps the toolkit's default font and adds,
// for each body size, Departure Mono with the default font merged behind it, and for each
// title size, Silkscreen Bold with Departure Mono and then the default font merged behind it.
// Merging keeps a glyph of an earlier font and takes from a later one only what is missing, so
// the first font that has a character wins. Every body font ends with the characters of each of
// `fallback`, in order, each at that font's own 16-pixel grid, and draws a character that no font
// has (U+FFFD included, and whatever lies beyond the toolkit's 16-bit range) as a plain box. The
// font data is not copied: every `fallback` font's data must outlive the atlas or its next
// clearing.
// The body fonts take Departure Mono's characters from `body_ranges` (AddedGlyphs::body), or,
// when it is null, only those of the first screen: ASCII, Latin-1 and the punctuation of the
// program's own texts. The ranges, like the data, must outlive the atlas or its next clearing.
// Builds the atlas; the caller makes the texture. Sets the body font at 16 as the default.
// Called again after the atlas was cleared, it installs the fonts anew.
void install_fonts(ImGuiIO& io, std::span<const FallbackFont> fallback = {},
                   const ImWchar* body_ranges = nullptr);

}  // namespace zv::app
