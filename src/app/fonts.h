#pragma once
// The program's two embedded fonts, baked at every size the screen uses.
#include <imgui.h>

namespace zv::app {

// Interface thread, once, before the first frame. Keeps the toolkit's default font and adds,
// for each body size, Departure Mono with the default font merged behind it, and for each
// title size, Silkscreen Bold with Departure Mono and then the default font merged behind it.
// Merging keeps a glyph of an earlier font and takes from a later one only what is missing, so
// the first font that has a character wins. The font data is not copied; the atlas is built
// once, by the renderer, when it makes its texture. Sets the body font at 16 as the default.
void install_fonts(ImGuiIO& io);

}  // namespace zv::app
