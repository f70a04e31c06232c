#include "app/fonts.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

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

// Of those, what the first atlas holds: ASCII and Latin-1, and the punctuation of the program's
// own texts. Baking every block at every size took four times as long, for characters that only
// a title, a link or a folder name can bring; those are added when a text shows them.
constexpr ImWchar FIRST_BODY_RANGES[] = {0x0020, 0x00FF, 0x2026, 0x2026, 0x2192, 0x2192, 0};

bool in_ranges(const ImWchar* ranges, ImWchar c) {
    for (; ranges[0] != 0; ranges += 2) {
        if (c >= ranges[0] && c <= ranges[1])
            return true;
    }
    return false;
}

struct FontMetrics {
    float height_per_em = 1.0f;  // the toolkit's size unit per em
    float ascent = 0.0f;         // per unit of the toolkit's size
    float advance_of_zero = 0.5f;
};

// The toolkit's size is the height from descender to ascender; the screen's sizes are em sizes.
FontMetrics font_metrics(std::span<const unsigned char> data) {
    FontMetrics metrics;
    stbtt_fontinfo info;
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        return metrics;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const unsigned char* head = data.data() + info.head;
    const int units_per_em = (head[18] << 8) | head[19];
    if (units_per_em <= 0 || ascent - descent <= 0)
        return metrics;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, '0', &advance, &bearing);
    const float height = static_cast<float>(ascent - descent);
    metrics.height_per_em = height / units_per_em;
    metrics.ascent = ascent / height;
    metrics.advance_of_zero = advance / height;
    return metrics;
}

// The box that stands for a character no font has: a 1-pixel outline as tall as a capital,
// one pixel narrower on each side than the monospaced advance.
struct BoxGlyph {
    int rect = -1;
    int width = 0;
    int height = 0;
};

BoxGlyph add_box_glyph(ImFontAtlas& atlas, ImFont* font, const FontMetrics& metrics,
                       float pixel_size, int em) {
    const float advance = std::round(metrics.advance_of_zero * pixel_size);
    // The toolkit's own rounding of the ascent, which puts the baseline there.
    const float ascent = std::floor(metrics.ascent * pixel_size + 1.0f);
    BoxGlyph box;
    box.width = std::max(3, static_cast<int>(advance) - 2);
    box.height = std::max(3, static_cast<int>(std::lround(em * 0.7)));
    box.rect = atlas.AddCustomRectFontGlyph(font, IM_UNICODE_CODEPOINT_INVALID, box.width,
                                            box.height, advance, ImVec2(1.0f, ascent - box.height));
    return box;
}

void paint_box_glyphs(ImFontAtlas& atlas, std::span<const BoxGlyph> boxes) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);  // builds the atlas
    for (const BoxGlyph& box : boxes) {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(box.rect);
        if (rect == nullptr || !rect->IsPacked())
            continue;
        for (int y = 0; y < box.height; ++y) {
            for (int x = 0; x < box.width; ++x) {
                const bool edge = x == 0 || y == 0 || x == box.width - 1 || y == box.height - 1;
                pixels[(rect->Y + y) * width + rect->X + x] = edge ? 0xFF : 0x00;
            }
        }
    }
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
    ImFont* font = atlas.AddFontFromMemoryTTF(bytes, static_cast<int>(data.size()), pixel_size,
                                              &config, ranges);
    // The toolkit copies the data of a font it is not to own, once for every size: some 2 MiB
    // for the embedded fonts, and 5 MiB a size for the fallback font. The copy goes at once and
    // the atlas reads the caller's data, which outlives it.
    ImFontConfig& added = atlas.ConfigData.back();
    if (added.FontDataOwnedByAtlas && added.FontData != bytes) {
        IM_FREE(added.FontData);
        added.FontData = bytes;
        added.FontDataOwnedByAtlas = false;
    }
    return font;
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

AddedGlyphs split_added_glyphs(std::span<const ImWchar> noted) {
    AddedGlyphs added;
    added.body.assign(std::begin(FIRST_BODY_RANGES), std::end(FIRST_BODY_RANGES) - 1);
    const std::span<const unsigned char> mono = mono_font_data();
    stbtt_fontinfo info;
    const bool readable =
        stbtt_InitFont(&info, mono.data(), stbtt_GetFontOffsetForIndex(mono.data(), 0)) != 0;
    for (std::size_t i = 0; i + 1 < noted.size() && noted[i] != 0; i += 2) {
        for (unsigned int c = noted[i]; c <= noted[i + 1]; ++c) {
            const auto glyph = static_cast<ImWchar>(c);
            const bool own = readable && in_ranges(BODY_GLYPH_RANGES, glyph) &&
                             stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0;
            std::vector<ImWchar>& to = own ? added.body : added.fallback;
            to.push_back(glyph);
            to.push_back(glyph);
        }
    }
    added.body.push_back(0);
    added.fallback.push_back(0);
    return added;
}

void install_fonts(ImGuiIO& io, std::span<const FallbackFont> fallback,
                   const ImWchar* body_ranges) {
    ImFontAtlas& atlas = *io.Fonts;
    atlas.AddFontDefault();  // the toolkit's own font stays installed
    const ImFontConfig& own = atlas.ConfigData.back();
    const std::span<const unsigned char> default_font(
        static_cast<const unsigned char*>(own.FontData),
        static_cast<std::size_t>(own.FontDataSize));

    const std::span<const unsigned char> title = title_font_data();
    const std::span<const unsigned char> mono = mono_font_data();
    const float title_height = font_metrics(title).height_per_em;
    const FontMetrics mono_metrics = font_metrics(mono);
    const float mono_height = mono_metrics.height_per_em;
    // Their glyphs are drawn on a 16-pixel grid: baked at 16 a pixel font's stay whole pixels at
    // every body size, a little taller than the Latin letters beside them at the smaller sizes.
    struct Behind {
        const FallbackFont* font;
        float size;
    };
    std::vector<Behind> behind;
    for (const FallbackFont& font : fallback) {
        if (!font.data.empty() && font.ranges != nullptr && font.ranges[0] != 0)
            behind.push_back({&font, 16.0f * font_metrics(font.data).height_per_em});
    }

    ImFont* default_body = nullptr;
    std::vector<BoxGlyph> boxes;
    for (int size : ui::BODY_SIZES) {
        ImFontConfig config = pixel_font_config(ui::font_name(ui::Face::Body, size).c_str());
        config.EllipsisChar = 0x2026;
        const float pixel_size = size * mono_height;
        ImFont* font = add_font(atlas, mono, pixel_size, config,
                                body_ranges != nullptr ? body_ranges : FIRST_BODY_RANGES);
        merge_default_font(atlas, default_font, pixel_size, nullptr);
        for (const Behind& font : behind) {
            ImFontConfig merged = pixel_font_config("fallback");
            merged.MergeMode = true;
            add_font(atlas, font.font->data, font.size, merged, font.font->ranges);
        }
        boxes.push_back(add_box_glyph(atlas, font, mono_metrics, pixel_size, size));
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
    paint_box_glyphs(atlas, boxes);
}

}  // namespace zv::app
