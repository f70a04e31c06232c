#include "ui/title_measure.h"

namespace zv::ui {

TitleMeasure::TitleMeasure(const FontBook& fonts) {
    for (const ImFontConfig* source_config : fonts.family(Face::Title)) {
        const ImFontConfig& config = *source_config;
        const auto* data = static_cast<const unsigned char*>(config.FontData);
        Source source{};
        if (data == nullptr ||
            !stbtt_InitFont(&source.info, data, stbtt_GetFontOffsetForIndex(data, config.FontNo))) {
            continue;
        }
        // The toolkit scales each source so that its descender-to-ascender height is that
        // source's pixel size; relative to the family's em size that is the same at any size.
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&source.info, &ascent, &descent, &gap);
        if (ascent - descent <= 0)
            continue;
        source.scale_per_em =
            static_cast<double>(config.SizePixels) / (ascent - descent) / TITLE_MIN_SIZE;
        sources_.push_back(source);
    }
}

LetterBox TitleMeasure::letter(unsigned int codepoint, double size) const {
    for (const Source& source : sources_) {
        const int glyph = stbtt_FindGlyphIndex(&source.info, static_cast<int>(codepoint));
        if (glyph == 0)
            continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!stbtt_GetGlyphBox(&source.info, glyph, &x0, &y0, &x1, &y1)) {
            return {0.0, 0.0, true};  // a blank glyph: no image
        }
        const double scale = source.scale_per_em * size;
        return {(x1 - x0) * scale, x0 * scale, true};
    }
    return {};
}

}  // namespace zv::ui
