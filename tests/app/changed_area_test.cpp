// Where two pictures differ, from their triangles in drawing order.
#include "app/changed_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace zv::app {
namespace {

// A triangle over the box, its corners at the box's corners, of colour `colour`.
DrawnTriangle triangle(PixelBox box, ImU32 colour = 0xff000000) {
    DrawnTriangle t;
    const ImVec2 corners[3] = {{float(box.x0), float(box.y0)},
                               {float(box.x1), float(box.y0)},
                               {float(box.x1), float(box.y1)}};
    for (int c = 0; c < 3; ++c)
        t.corners[c] = ImDrawVert{corners[c], {0.0f, 0.0f}, colour};
    t.clip = ImVec4(0.0f, 0.0f, 100.0f, 100.0f);
    t.box = box;
    return t;
}

const DrawnTriangle A = triangle({0, 0, 10, 10});
const DrawnTriangle B = triangle({20, 20, 30, 30});
const DrawnTriangle C = triangle({40, 40, 50, 50});
const DrawnTriangle D = triangle({60, 0, 70, 10});

struct Case {
    const char* what;
    std::vector<DrawnTriangle> before;
    std::vector<DrawnTriangle> after;
    PixelBox expected;
};

TEST(ChangedArea, CoversWhatChangedBetweenTheFirstAndLastDifference) {
    const std::vector<Case> cases = {
        {"the same picture", {A, B, C}, {A, B, C}, {}},
        {"one triangle recoloured", {A, B, C}, {A, triangle({20, 20, 30, 30}, 0xff00ff00), C},
         {20, 20, 30, 30}},
        {"one triangle moved", {A, B, C}, {A, D, C}, {20, 0, 70, 30}},
        {"one more at the end", {A, B}, {A, B, C}, {40, 40, 50, 50}},
        {"one fewer at the start", {A, B, C}, {B, C}, {0, 0, 10, 10}},
        // Blended in another order, the overlap of the two could differ.
        {"two swapped", {A, B, C}, {A, C, B}, {20, 20, 50, 50}},
        {"two apart change: all between them too", {A, B, C, D},
         {triangle({0, 0, 10, 10}, 1), B, C, triangle({60, 0, 70, 10}, 1)}, {0, 0, 70, 50}},
        {"cut to the framebuffer", {A}, {triangle({90, 90, 130, 120})}, {0, 0, 100, 100}},
        {"from nothing", {}, {B}, {20, 20, 30, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changed_area(c.before, c.after, 100, 100), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace zv::app
