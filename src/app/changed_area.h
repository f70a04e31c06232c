#pragma once
// Where two pictures of the screen differ, from their triangles: the box of framebuffer pixels
// outside of which both render exactly the same pixels, so that only that box is drawn again and
// copied onto the screen. A software renderer spends its time per pixel, and a frame of a running
// job changes a few cells and figures of a window-sized picture. Pure; interface thread (it reads
// the toolkit's draw data).
#include <imgui.h>

#include <cstdint>
#include <vector>

namespace zv::app {

// Framebuffer pixels [x0, x1) × [y0, y1), the origin at the top left.
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelBox&) const = default;
};

// One triangle as the renderer draws it: a 64-bit hash of its corners, clip rectangle and
// texture (two triangles that draw differently share one by a chance of one in 2^64), and the
// pixels it may touch: its corners' box within its clip, in the framebuffer. Kept small: the
// window keeps those of the picture on the screen.
struct DrawnTriangle {
    std::uint64_t identity = 0;
    PixelBox box;
};

// The triangles of `data` in drawing order, into `out` (its capacity kept). False when the
// picture cannot be drawn in part exactly: a clip rectangle that falls between framebuffer pixels
// (the renderer would round it), or a draw callback.
bool drawn_triangles(const ImDrawData& data, std::vector<DrawnTriangle>& out);

// The box where `after` may render other pixels than `before`, within a framebuffer of
// `width` × `height`: that of the triangles between the first and the last difference of the
// two lists; outside it every pixel is drawn by the same triangles in the same order. Empty when
// they draw the same.
PixelBox changed_area(const std::vector<DrawnTriangle>& before,
                      const std::vector<DrawnTriangle>& after, int width, int height);

}  // namespace zv::app
