#pragma once
// The screen's content area and the two layers above it, for one frame.
#include <optional>

#include "ui/font_book.h"
#include "ui/painter.h"
#include "ui/palette.h"

namespace zv::ui {

inline constexpr ImU32 SCREEN_FILL = Paper;

// The display rectangle of this frame: the whole client area of the window.
Rect display_rect();

// Opens, for as long as it lives, one content area covering the whole display: no margin,
// border, rounding or shadow. Its Paper fill is the framebuffer's clear colour (SCREEN_FILL),
// which the shell lays under every frame: a window-sized blended quad would cost a software
// renderer more than all the rest of the screen. Widgets made meanwhile belong to it. Above it lie
// the layers "menu" and "fx", each with its own painter clipped only to the window. The "fx"
// layer never takes input; the "menu" layer takes the pointer over `menu_input` when given (the
// open menu), so that nothing under that rectangle is hovered or clicked. The toolkit decides
// which layer is under the pointer from the previous frame's rectangles. Interface thread,
// between the toolkit's new frame and its render.
class ScreenArea {
  public:
    explicit ScreenArea(const FontBook& fonts, std::optional<Rect> menu_input = std::nullopt);
    ~ScreenArea();
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    // The display rectangle.
    const Rect& screen() const { return screen_; }
    const Painter& main() const { return main_; }
    const Painter& menu() const { return menu_; }
    const Painter& fx() const { return fx_; }

  private:
    Rect screen_;
    Painter main_;
    Painter menu_;
    Painter fx_;
};

}  // namespace zv::ui
