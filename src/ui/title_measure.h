#pragma once
// Exact measurements of the title's letters from the title family's own font data: the width of
// a letter's visible image and its left offset, from the glyph outline's box, at any size. (The
// baked glyphs are rasterised boxes that may carry an empty column from float rounding, so they
// are not used for layout.)
#include <imgui.h>
#include <stb_truetype.h>

#include <vector>

#include "ui/font_book.h"

namespace zv::ui {

struct LetterBox {
    double width = 0.0;        // of the visible image, pixels
    double left_offset = 0.0;  // from the letter's origin to the image's left edge
    bool found = false;        // false: no font of the family has the letter
};

class TitleMeasure {
  public:
    // Reads the sources of the title family, in their order, from the font atlas.
    explicit TitleMeasure(const FontBook& fonts);

    // The letter at em size `size`, taken from the first font of the family that has it.
    LetterBox letter(unsigned int codepoint, double size) const;

  private:
    struct Source {
        stbtt_fontinfo info;
        double scale_per_em;  // font units to pixels at em size 1
    };
    std::vector<Source> sources_;
};

}  // namespace zv::ui
