#pragma once
// What the window shows, kept as the toolkit's draw data of the last frame presented, so that a
// frame whose drawing is the same to the last vertex is not rendered and swapped again. Frames are
// built when something is due to change, but a step may leave the picture as it was (a wake for a
// record field the screen does not show, an input that changes nothing); rasterising the
// unchanged picture again is what a software renderer spends most of its time on. Of a picture
// that changed, it knows where: the box of pixels the new one may draw otherwise.
#include <imgui.h>

#include <cstddef>
#include <vector>

#include "app/changed_area.h"

namespace zv::app {

class PictureOnScreen {
  public:
    // Whether `data` draws something else than what is shown: then it becomes what is shown and
    // the caller presents it. Same draw data, same texture, same pixels: when this returns false
    // the screen already holds exactly the picture `data` would render.
    bool take_if_changed(const ImDrawData& data);

    // After take_if_changed said true: the framebuffer pixels outside of which the new picture
    // renders what the screen showed before; the whole framebuffer after forget(), at the first
    // picture, or when the picture cannot be drawn in part.
    const PixelBox& changed_area() const { return changed_; }

    // The screen no longer holds the picture (exposed, resized, the font texture made anew):
    // the next frame is presented whatever it draws.
    void forget() { valid_ = false; }

  private:
    std::vector<std::byte> shown_;    // the draw data of the picture on the screen, flattened
    std::vector<std::byte> drawing_;  // the frame being compared, flattened into kept capacity
    bool valid_ = false;
    std::vector<DrawnTriangle> shown_triangles_;    // of the picture on the screen
    std::vector<DrawnTriangle> drawing_triangles_;  // of the frame being compared
    bool shown_in_part_ = false;  // the picture on the screen can be drawn again in part
    PixelBox changed_;
};

}  // namespace zv::app
