#pragma once
// What the window shows, kept as the toolkit's draw data of the last frame presented, so that a
// frame whose drawing is the same to the last vertex is not rendered and swapped again. Frames are
// built when something is due to change, but a step may leave the picture as it was (a wake for a
// record field the screen does not show, an input that changes nothing); rasterising the
// unchanged picture again is what a software renderer spends most of its time on.
#include <imgui.h>

#include <cstddef>
#include <vector>

namespace zv::app {

class PictureOnScreen {
  public:
    // Whether `data` draws something else than what is shown: then it becomes what is shown and
    // the caller presents it. Same draw data, same texture, same pixels: when this returns false
    // the screen already holds exactly the picture `data` would render.
    bool take_if_changed(const ImDrawData& data);

    // The screen no longer holds the picture (exposed, resized, the font texture made anew):
    // the next frame is presented whatever it draws.
    void forget() { valid_ = false; }

  private:
    std::vector<std::byte> shown_;    // the draw data of the picture on the screen, flattened
    std::vector<std::byte> drawing_;  // the frame being compared, flattened into kept capacity
    bool valid_ = false;
};

}  // namespace zv::app
