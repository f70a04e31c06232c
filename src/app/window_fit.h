#pragma once
// Where the window's first size and position must lie so that all of it is on the screen: a
// scaled display can be smaller than the window it asks for (980 × 620 at 150 % is 1470 × 930,
// taller than a 1600 × 900 screen less its taskbar).

namespace zv::app {

// A box in the screen's coordinates, which are the window system's own units.
struct ScreenBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenBox&, const ScreenBox&) = default;
};

// How far the system's frame (title bar, borders) reaches beyond the window's inner box.
struct FrameEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Any thread. The inner box for a window whose inner box is `window`, with `frame` around it, so
// that the framed window lies inside `work_area` (the monitor less its taskbars and panels): the
// size made no larger than the area holds, but never below `min_width` × `min_height` (window
// units), and the position moved back only as far as the framed window reaches past the area's
// right or bottom edge, to the area's left or top edge when it cannot fit at all. A window left of
// or above the area keeps its place: that is where a window manager has yet to place it (an X
// window not shown yet reports 0, 0). A window that fits comes back as it was.
ScreenBox fit_to_work_area(ScreenBox window, FrameEdges frame, ScreenBox work_area, int min_width,
                           int min_height);

// Any thread. How much larger the whole screen is drawn for a larger system text: `asked`, but
// no more than lets the window's minimum size (`min_width` × `min_height` window units at the
// normal text size) with `frame` around it fit in `work_area`, and never below 1. An empty work
// area bounds nothing.
float bounded_text_scale(float asked, FrameEdges frame, ScreenBox work_area, int min_width,
                         int min_height);

}  // namespace zv::app
