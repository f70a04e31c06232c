/*
 * Draws rectangles, frames, dither patterns, pixel glyphs and anchored text into the painter's
 * draw list, cut to the painter's clip. Frames and glyphs are built from fill_rect, which opens a
 * clip scope per call, while dithering and text hold one scope around their own drawing. Text is
 * measured and drawn with the font that font_for picks, so anchoring matches what appears.
 */
#include "ui/painter.h"

#include <cmath>

#include "ui/palette.h"

namespace zv::ui {
namespace {

// Cuts everything drawn while it lives to the painter's clip rectangle.
class ClipScope {
  public:
    explicit ClipScope(const Painter& painter) : list_(painter.list()) {
        // With false the painter's clip replaces the list's current one instead of being
        // intersected with it. Each push needs the destructor's pop, hence no copying.
        list_.PushClipRect(painter.clip().min(), painter.clip().max(), false);
    }
    ~ClipScope() { list_.PopClipRect(); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

  private:
    ImDrawList& list_;
};

// The font baked for the face and size. A size that was not baked is a slip of the caller; the
// nearest baked size stands in for it, drawn at its own size.
ImFont* font_for(const FontBook& fonts, Face face, int size) {
    if (ImFont* font = fonts.font(face, size))
        return font;
    ImFont* nearest = nullptr;
    // Searches outwards, the larger size first at equal distance: for 16 it tries 17, 15, 18, 14.
    // The toolkit's current font is the last resort.
    for (int other = 1; other <= TITLE_MAX_SIZE && nearest == nullptr; ++other) {
        nearest = fonts.font(face, size + other);
        if (nearest == nullptr)
            nearest = fonts.font(face, size - other);
    }
    return nearest != nullptr ? nearest : ImGui::GetFont();
}

}  // namespace

void fill_rect(const Painter& painter, const Rect& rect, ImU32 colour) {
    if (rect.empty() || painter.clip().empty())
        return;
    ClipScope clip(painter);
    painter.list().AddRectFilled(rect.min(), rect.max(), colour);
}

void inset_frame(const Painter& painter, const Rect& rect, float width, ImU32 colour) {
    if (rect.empty())
        return;
    // Limited to half the shorter side so opposite strips never overlap: a 10 by 4 box with width
    // 3 gets a border of 2.
    const float border = std::fmin(width, std::fmin(rect.width(), rect.height()) / 2.0f);
    fill_rect(painter, {rect.left, rect.top, rect.right, rect.top + border}, colour);
    fill_rect(painter, {rect.left, rect.bottom - border, rect.right, rect.bottom}, colour);
    // The side strips stop short of the top and bottom ones, so a translucent colour is not laid
    // twice on the corners.
    fill_rect(painter, {rect.left, rect.top + border, rect.left + border, rect.bottom - border},
              colour);
    fill_rect(painter, {rect.right - border, rect.top + border, rect.right, rect.bottom - border},
              colour);
}

void dither(const Painter& painter, const Rect& rect) {
    dither_under(painter, rect, Rect{});
}

void dither_under(const Painter& painter, const Rect& rect, const Rect& cover) {
    // Whole 2-pixel cells only: a width of 7 gives 3 columns and leaves the last pixel undrawn.
    const int columns = static_cast<int>(rect.width() / 2.0f);
    const int rows = static_cast<int>(rect.height() / 2.0f);
    if (columns < 1 || rows < 1 || painter.clip().empty())
        return;
    ClipScope clip(painter);
    for (int i = 0; i < rows; ++i) {
        const float top = rect.top + 2.0f * i;
        // A cell is skipped only when it lies wholly under the cover; one that straddles its edge
        // is still drawn.
        const bool row_covered = top >= cover.top && top + 2.0f <= cover.bottom;
        // Odd rows start one cell further right, which makes the checkerboard.
        for (int j = i % 2; j < columns; j += 2) {
            const float left = rect.left + 2.0f * j;
            if (row_covered && left >= cover.left && left + 2.0f <= cover.right)
                continue;
            painter.list().AddRectFilled(ImVec2(left, top), ImVec2(left + 2.0f, top + 2.0f), Ink);
        }
    }
}

void pixel_glyph(const Painter& painter, std::span<const std::string_view> rows,
                 const std::function<ImVec2(int row, int column)>& cell_origin, ImU32 colour) {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            if (rows[r][c] != '#')
                continue;
            const ImVec2 origin = cell_origin(r, c);
            fill_rect(painter, {origin.x, origin.y, origin.x + 2.0f, origin.y + 2.0f}, colour);
        }
    }
}

ImVec2 measure_text(const FontBook& fonts, std::string_view text, Face face, int size) {
    ImFont* font = font_for(fonts, face, size);
    // The end pointer is passed because a string_view need not be null-terminated; FLT_MAX means
    // no width limit.
    return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, text.data(),
                               text.data() + text.size());
}

void draw_text(const Painter& painter, ImVec2 point, Anchor anchor, std::string_view text,
               Face face, int size, ImU32 colour) {
    if (text.empty() || (colour & IM_COL32_A_MASK) == 0 || painter.clip().empty())
        return;
    ImFont* font = font_for(painter.fonts(), face, size);
    const ImVec2 box = measure_text(painter.fonts(), text, face, size);
    ImVec2 top_left = point;
    // Turns the anchor point into the top-left corner AddText expects: a 40 by 10 text centred on
    // (100, 50) starts at (80, 45).
    switch (anchor) {
        case Anchor::TopLeft:
            break;
        case Anchor::LeftCentre:
            top_left.y -= box.y / 2.0f;
            break;
        case Anchor::Centre:
            top_left.x -= box.x / 2.0f;
            top_left.y -= box.y / 2.0f;
            break;
        case Anchor::RightCentre:
            top_left.x -= box.x;
            top_left.y -= box.y / 2.0f;
            break;
    }
    ClipScope clip(painter);
    painter.list().AddText(font, font->FontSize, top_left, colour, text.data(),
                           text.data() + text.size());
}

}  // namespace zv::ui
