#pragma once
// Putting part of a frame on the screen: a rectangle of the OpenGL back buffer copied onto the
// window, the back buffer left as it was, so that the next frame draws only what changed and the
// rest of the window keeps its pixels. Where the system's OpenGL offers no such copy, the window
// swaps whole frames.
#include <memory>

namespace zv::platform {

// Interface thread only, with the window's OpenGL context current for as long as it lives.
class SubBufferCopy {
  public:
    // Null when the current context cannot copy a rectangle (Linux: no GLX context, or its
    // driver lacks GLX_MESA_copy_sub_buffer; Windows: never offered).
    static std::unique_ptr<SubBufferCopy> for_current_context();
    virtual ~SubBufferCopy() = default;

    // Copies the back buffer's pixels [x, x + width) × [y, y + height), counted from the bottom
    // left as OpenGL counts, onto the window, after the drawing before it (an implicit flush).
    virtual void copy(int x, int y, int width, int height) = 0;
};

}  // namespace zv::platform
