/*
 * Integer and float arithmetic on boxes, with no window system calls and no shared state. The fit
 * runs one routine per axis on its own copy of the window; the text scale takes the tighter of the
 * two axes' ratios.
 */
#include "app/window_fit.h"

#include <algorithm>

namespace zv::app {
namespace {

// One axis: the inner length and start for `length` at `start`, with `before` and `after` of
// frame, inside the area from `area_start` for `area_length`.
void fit_axis(int& start, int& length, int before, int after, int area_start, int area_length,
              int min_length) {
    // Length 930 at 100, frame 30 and 10, area 860 from 0, minimum 750: room is 820, so length
    // becomes 820, highest 30, and start moves to 30.
    const int room = area_length - before - after;
    length = std::max(std::min(length, room), min_length);
    const int highest = area_start + area_length - after - length;
    // With a minimum above the room, highest falls short of the near edge; the max then lets only
    // the far end stick out.
    if (start > highest)
        start = std::max(highest, area_start + before);
}

}  // namespace

ScreenBox fit_to_work_area(ScreenBox window, FrameEdges frame, ScreenBox work_area, int min_width,
                           int min_height) {
    if (work_area.width <= 0 || work_area.height <= 0)
        return window;
    fit_axis(window.x, window.width, frame.left, frame.right, work_area.x, work_area.width,
             min_width);
    fit_axis(window.y, window.height, frame.top, frame.bottom, work_area.y, work_area.height,
             min_height);
    return window;
}

float bounded_text_scale(float asked, FrameEdges frame, ScreenBox work_area, int min_width,
                         int min_height) {
    float bound = asked;
    if (work_area.width > 0 && min_width > 0)
        bound = std::min(bound, static_cast<float>(work_area.width - frame.left - frame.right) /
                                    static_cast<float>(min_width));
    if (work_area.height > 0 && min_height > 0)
        bound = std::min(bound, static_cast<float>(work_area.height - frame.top - frame.bottom) /
                                    static_cast<float>(min_height));
    return std::max(bound, 1.0f);
}

}  // namespace zv::app
