// Where two pictures differ, from their triangles in drawing order.
#include "app/changed_area.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zv::app {
namespace {

// A triangle that draws inside `box`; another `look` is another triangle there.
DrawnTriangle triangle(PixelBox box, std::uint64_t look = 0) {
    return {static_cast<std::uint64_t>(box.x0) << 48 | static_cast<std::uint64_t>(box.y0) << 32 |
                static_cast<std::uint64_t>(box.x1) << 16 | static_cast<std::uint64_t>(box.y1) |
                look << 60,
            box};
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
        {"one triangle recoloured", {A, B, C}, {A, triangle({20, 20, 30, 30}, 1), C},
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
