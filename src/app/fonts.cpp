#include "app/fonts.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <span>

#include "app/embedded_fonts.h"
#include "ui/font_book.h"
#include "ui/title_text.h"

namespace zv::app {
namespace {

// Departure Mono's blocks: Latin, Greek and Cyrillic, Latin Extended Additional, punctuation to
// dingbats (arrows, box drawing, blocks). The atlas keeps only the characters the font really
// has. Its three glyphs beyond U+27FF are left out: the toolkit sizes each font's lookup tables
// by the highest character, and they would quadruple them.
constexpr ImWchar BODY_GLYPH_RANGES[] = {0x0020, 0x052F, 0x0E3F, 0x0E3F, 0x1E00,
                                         0x1EFF, 0x2000, 0x27FF, 0};

// The toolkit's size is the height from descender to ascender; the screen's sizes are em sizes.
float height_per_em(std::span<const unsigned char> data) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        return 1.0f;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const unsigned char* head = data.data() + info.head;
    const int units_per_em = (head[18] << 8) | head[19];
    return units_per_em > 0 ? static_cast<float>(ascent - descent) / units_per_em : 1.0f;
}

ImFontConfig pixel_font_config(const char* name) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;  // the data lives in the executable
    // One sample per pixel and whole-pixel advances keep pixel fonts sharp.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    std::snprintf(config.Name, sizeof(config.Name), "%s", name);
    return config;
}

ImFont* add_font(ImFontAtlas& atlas, std::span<const unsigned char> data, float pixel_size,
                 ImFontConfig config, const ImWchar* ranges) {
    // The atlas only reads the data; it needs a non-const pointer by its interface.
    void* bytes = const_cast<unsigned char*>(data.data());
    return atlas.AddFontFromMemoryTTF(bytes, static_cast<int>(data.size()), pixel_size, &config,
                                      ranges);
}

// Merges the toolkit's default font, reusing the copy the toolkit unpacked for its own font
// (the atlas keeps it) instead of unpacking it again for every size.
void merge_default_font(ImFontAtlas& atlas, std::span<const unsigned char> data, float pixel_size,
                        const ImWchar* ranges) {
    ImFontConfig config = pixel_font_config("default");
    config.MergeMode = true;
    config.GlyphOffset.y = std::floor(pixel_size / 13.0f);  // as the toolkit places it
    add_font(atlas, data, pixel_size, config,
             ranges != nullptr ? ranges : atlas.GetGlyphRangesDefault());
}

}  // namespace

void install_fonts(ImGuiIO& io) {
    ImFontAtlas& atlas = *io.Fonts;
    atlas.AddFontDefault();  // the toolkit's own font stays installed
    const ImFontConfig& own = atlas.ConfigData.back();
    const std::span<const unsigned char> default_font(
        static_cast<const unsigned char*>(own.FontData),
        static_cast<std::size_t>(own.FontDataSize));

    const std::span<const unsigned char> title = title_font_data();
    const std::span<const unsigned char> mono = mono_font_data();
    const float title_height = height_per_em(title);
    const float mono_height = height_per_em(mono);

    ImFont* default_body = nullptr;
    for (int size : ui::BODY_SIZES) {
        ImFontConfig config = pixel_font_config(ui::font_name(ui::Face::Body, size).c_str());
        config.EllipsisChar = 0x2026;
        ImFont* font = add_font(atlas, mono, size * mono_height, config, BODY_GLYPH_RANGES);
        merge_default_font(atlas, default_font, size * mono_height, nullptr);
        if (size == 16)
            default_body = font;
    }

    const ImWchar* title_ranges = ui::TITLE_GLYPH_RANGES.data();
    for (int size = ui::TITLE_MIN_SIZE; size <= ui::TITLE_MAX_SIZE; size += ui::TITLE_SIZE_STEP) {
        const ImFontConfig config = pixel_font_config(ui::font_name(ui::Face::Title, size).c_str());
        add_font(atlas, title, size * title_height, config, title_ranges);
        ImFontConfig fallback = pixel_font_config("mono");
        fallback.MergeMode = true;
        add_font(atlas, mono, size * mono_height, fallback, title_ranges);
        merge_default_font(atlas, default_font, size * title_height, title_ranges);
    }
    io.FontDefault = default_body;
}

}  // namespace zv::app
