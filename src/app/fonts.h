#pragma once
// The program's two embedded fonts, baked at every size the screen uses.
#include <imgui.h>

#include <span>

namespace zv::app {

// The pixel font behind the body fonts for the characters they lack, and which of its
// characters to bake (toolkit glyph ranges); nothing is taken from it when either is empty.
struct FallbackFont {
    std::span<const unsigned char> data;
    const ImWchar* ranges = nullptr;
};

// Interface thread, once, before the first frame. Keeps the toolkit's default font and adds,
// for each body size, Departure Mono with the default font merged behind it, and for each
// title size, Silkscreen Bold with Departure Mono and then the default font merged behind it.
// Merging keeps a glyph of an earlier font and takes from a later one only what is missing, so
// the first font that has a character wins. Every body font ends with `fallback`'s characters at
// that font's own 16-pixel grid, and draws a character that no font has (U+FFFD included, and
// whatever lies beyond the toolkit's 16-bit range) as a plain box. The font data is not copied:
// `fallback.data` must outlive the atlas or its next clearing.
// Builds the atlas; the caller makes the texture. Sets the body font at 16 as the default.
// Called again after the atlas was cleared, it installs the fonts anew.
void install_fonts(ImGuiIO& io, const FallbackFont& fallback = {});

}  // namespace zv::app
