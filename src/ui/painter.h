#pragma once
// The drawing operations of the screen. Each draws into the current frame through a painter:
// one layer's draw list, a clip rectangle and the fonts. Nothing here rounds coordinates; the
// callers round where the layout says so. Interface thread only.
#include <imgui.h>

#include <functional>
#include <span>
#include <string_view>

#include "ui/font_book.h"
#include "ui/geometry.h"
#include "ui/palette.h"

namespace zv::ui {

class Painter {
  public:
    Painter(ImDrawList& list, Rect clip, const FontBook& fonts)
        : list_(&list), clip_(clip), fonts_(&fonts) {}

    // The same layer, cut to the part of `clip` inside this painter's clip.
    Painter clipped(const Rect& clip) const { return {*list_, clip_.intersected(clip), *fonts_}; }

    ImDrawList& list() const { return *list_; }
    const Rect& clip() const { return clip_; }
    const FontBook& fonts() const { return *fonts_; }

  private:
    ImDrawList* list_;
    Rect clip_;
    const FontBook* fonts_;
};

// Where a text's laid-out box sits relative to the given point.
enum class Anchor { TopLeft, LeftCentre, Centre, RightCentre };

// Fills the rectangle: square corners, no outline.
void fill_rect(const Painter& painter, const Rect& rect, ImU32 colour);

// An outline `width` pixels wide inside the rectangle's edge, Ink unless told; no fill.
void inset_frame(const Painter& painter, const Rect& rect, float width, ImU32 colour = Ink);

// Checkerboard of 2 × 2 Ink squares from the top-left corner; odd leftovers stay blank.
void dither(const Painter& painter, const Rect& rect);

// The same checkerboard without the squares that lie wholly inside `cover`, for a shadow whose
// element is drawn over it right after: the picture is the same, with a fraction of the squares
// to draw (a lifted button hides all but a 4-pixel strip of its shadow).
void dither_under(const Painter& painter, const Rect& rect, const Rect& cover);

// Every '#' of the bitmap as a 2 × 2 square whose top-left corner `cell_origin(row, column)`
// gives.
void pixel_glyph(const Painter& painter, std::span<const std::string_view> rows,
                 const std::function<ImVec2(int row, int column)>& cell_origin, ImU32 colour);

// Width and height of the text laid out on one line in that face and size.
ImVec2 measure_text(const FontBook& fonts, std::string_view text, Face face, int size);

// Lays the text out on one line and draws it with its box anchored at `point`.
void draw_text(const Painter& painter, ImVec2 point, Anchor anchor, std::string_view text,
               Face face, int size, ImU32 colour);

}  // namespace zv::ui
