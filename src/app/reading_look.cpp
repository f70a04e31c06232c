/*
 * Chooses text size and an ink and paper pair from the system's preferences, then applies such a
 * pair by rewriting the vertex colours of finished draw data. System colours come in as 0xRRGGBB
 * and leave packed in ImGui's channel order.
 */
#include "app/reading_look.h"

#include <algorithm>
#include <cmath>

namespace zv::app {

namespace {

ImU32 opaque(std::uint32_t rgb) {
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
}

// The relative luminance of an sRGB colour, as contrast ratios are measured.
double luminance(std::uint32_t rgb) {
    // Undoes the sRGB curve. The mask inside lets callers pass a shifted colour with higher
    // channels still in it.
    const auto linear = [](std::uint32_t channel) {
        const double c = static_cast<double>(channel & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

// The order of the arguments does not matter; the result runs from 1 for equal colours to 21 for
// black on white (1.05 / 0.05).
double contrast_ratio(std::uint32_t a, std::uint32_t b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

}  // namespace

ReadingLook reading_look(const platform::ReadingPreferences& preferences) {
    ReadingLook look;
    look.text_scale = std::max(preferences.text_scale, 1.0f);
    if (const auto& system = preferences.high_contrast) {
        // Text 0x404040 on black reaches only about 2 to 1, so it becomes white on black.
        if (contrast_ratio(system->text, system->background) >= 4.5)
            look.colours = ScreenColours{opaque(system->text), opaque(system->background)};
        else if (luminance(system->background) < 0.5)
            look.colours = ScreenColours{opaque(0xFFFFFF), opaque(0x000000)};
        else
            look.colours = ScreenColours{};
    }
    return look;
}

ImU32 recoloured(ImU32 drawn, const ScreenColours& colours) {
    // The palette is grey: its green channel says where between black and white it lies.
    const unsigned level = (drawn >> IM_COL32_G_SHIFT) & 0xFF;
    const auto mix = [level](ImU32 ink, ImU32 paper, int shift) {
        // Level 0 gives the ink exactly and 255 the paper; adding 127 rounds to the nearest. With
        // ink 255 and paper 0, level 64 gives 191.
        const unsigned from = (ink >> shift) & 0xFF;
        const unsigned to = (paper >> shift) & 0xFF;
        return static_cast<ImU32>((from * (255 - level) + to * level + 127) / 255) << shift;
    };
    return mix(colours.ink, colours.paper, IM_COL32_R_SHIFT) |
           mix(colours.ink, colours.paper, IM_COL32_G_SHIFT) |
           mix(colours.ink, colours.paper, IM_COL32_B_SHIFT) | (drawn & IM_COL32_A_MASK);
}

void recolour(ImDrawData& data, const ScreenColours& colours) {
    // Run once on each frame's data: a second pass would read the new colours as greys, and white
    // on black would turn back to black on white.
    for (int list = 0; list < data.CmdListsCount; ++list) {
        ImVector<ImDrawVert>& vertices = data.CmdLists[list]->VtxBuffer;
        for (ImDrawVert& vertex : vertices)
            vertex.col = recoloured(vertex.col, colours);
    }
}

}  // namespace zv::app
