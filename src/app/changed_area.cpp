/*
 * Turns a frame's draw data into a list of hashed triangles with pixel boxes, then compares two
 * such lists to bound what has to be redrawn. Both lists must be in drawing order, since the
 * comparison strips their common start and common end by identity and joins the boxes of what
 * remains on either side. A list counts only if its extraction returned true: after false it holds
 * just the triangles that came before the refused command.
 */
#include "app/changed_area.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

namespace zv::app {
namespace {

// What decides a triangle's pixels, without padding (the filler is always zero).
struct TriangleBytes {
    ImDrawVert corners[3];
    ImVec4 clip;
    std::uint32_t filler = 0;
    ImTextureID texture = nullptr;
};
// The hash reads raw bytes, so indeterminate padding could give equal triangles different
// identities; a layout that gains any stops the build.
static_assert(sizeof(TriangleBytes) == 3 * sizeof(ImDrawVert) + sizeof(ImVec4) + 4 +
                                           sizeof(ImTextureID));

std::uint64_t identity_of(const TriangleBytes& t) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(&t), sizeof t));
}

// NaN gives false too, as it never equals itself.
bool whole(float v) {
    return std::floor(v) == v;
}

PixelBox joined(const PixelBox& a, const PixelBox& b) {
    // An empty box must not take part in the min and max: joining the default box with {40, 10,
    // 50, 20} would otherwise stretch the result to {0, 0, 50, 20}.
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
            std::max(a.y1, b.y1)};
}

// Boxes that don't meet give an inverted result, which empty() recognises: [0, 10) and [20, 30)
// become x0 = 20, x1 = 10.
PixelBox within(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
            std::min(a.y1, b.y1)};
}

bool same(const DrawnTriangle& a, const DrawnTriangle& b) {
    return a.identity == b.identity;
}

PixelBox box_of(std::span<const DrawnTriangle> triangles) {
    PixelBox box;
    for (const DrawnTriangle& t : triangles)
        box = joined(box, t.box);
    return box;
}

}  // namespace

bool drawn_triangles(const ImDrawData& data, std::vector<DrawnTriangle>& out) {
    const ImVec2 origin = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    out.clear();
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback != nullptr)
                return false;
            const float clip[4] = {(cmd.ClipRect.x - origin.x) * scale.x,
                                   (cmd.ClipRect.y - origin.y) * scale.y,
                                   (cmd.ClipRect.z - origin.x) * scale.x,
                                   (cmd.ClipRect.w - origin.y) * scale.y};
            if (!std::all_of(std::begin(clip), std::end(clip), whole))
                return false;
            const PixelBox clip_box{static_cast<int>(clip[0]), static_cast<int>(clip[1]),
                                    static_cast<int>(clip[2]), static_cast<int>(clip[3])};
            for (unsigned int e = 0; e + 2 < cmd.ElemCount; e += 3) {
                TriangleBytes t;
                float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
                for (int c = 0; c < 3; ++c) {
                    const ImDrawVert& v =
                        list.VtxBuffer[cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + e + c]];
                    // The whole vertex is kept, so a change of colour or texture coordinates alone
                    // also changes the identity.
                    t.corners[c] = v;
                    left = std::min(left, (v.pos.x - origin.x) * scale.x);
                    right = std::max(right, (v.pos.x - origin.x) * scale.x);
                    top = std::min(top, (v.pos.y - origin.y) * scale.y);
                    bottom = std::max(bottom, (v.pos.y - origin.y) * scale.y);
                }
                t.clip = cmd.ClipRect;
                t.texture = cmd.TextureId;
                // A pixel is drawn when its centre lies inside: never outside the corners' box.
                const PixelBox box = within({static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
                                static_cast<int>(std::ceil(right)),
                                static_cast<int>(std::ceil(bottom))},
                               clip_box);
                out.push_back({identity_of(t), box});
            }
        }
    }
    return true;
}

PixelBox changed_area(const std::vector<DrawnTriangle>& before,
                      const std::vector<DrawnTriangle>& after, int width, int height) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < shorter && same(before[head], after[head]))
        ++head;
    std::size_t tail = 0;
    // The bound keeps the tail from counting a triangle already in the head. For {A} against {A,
    // A} the head is 1 and the tail stays 0; a tail of 1 would make the size 1 - 1 - 1 wrap
    // around.
    while (tail < shorter - head &&
           same(before[before.size() - 1 - tail], after[after.size() - 1 - tail]))
        ++tail;
    const std::span<const DrawnTriangle> gone(before.data() + head, before.size() - head - tail);
    const std::span<const DrawnTriangle> come(after.data() + head, after.size() - head - tail);
    // Both sides count: pixels a triangle left need redrawing as much as those it now covers.
    return within(joined(box_of(gone), box_of(come)), {0, 0, width, height});
}

}  // namespace zv::app
