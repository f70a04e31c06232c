#pragma once
// The font atlas on the graphics side. Sampled pixel for pixel, so on a scaled display the pixel
// fonts grow as blocks instead of blurring; at scale 1 every glyph lies on whole pixels and
// nothing changes. Where the context can swizzle, or the fixed pipeline draws, it holds one
// channel of coverage read as white with that alpha: a quarter of the toolkit's own four-channel
// copy, which a software renderer keeps in main memory.
// Interface thread only, with the window's OpenGL context current, after the toolkit's OpenGL
// backend has started and before it shuts down.
#include <imgui.h>

#include "app/gl_backend.h"

struct GLFWwindow;

namespace zv::app {

class FontTexture {
  public:
    // Uploads the atlas `io` holds now, for the backend that draws.
    FontTexture(GLFWwindow* window, ImGuiIO& io, const GlBackend& backend);
    FontTexture(const FontTexture&) = delete;
    FontTexture& operator=(const FontTexture&) = delete;
    // With the context still current; the toolkit's backend no longer knows this texture.
    ~FontTexture();

    // The atlas was built again: the texture is made anew from it.
    void reload(ImGuiIO& io);

  private:
    void upload(ImGuiIO& io);

    const GlBackend& backend_;
    bool swizzle_ = false;
    unsigned int texture_ = 0;  // an OpenGL texture name; 0 while the backend's own is used
};

}  // namespace zv::app
