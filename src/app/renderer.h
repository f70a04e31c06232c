#pragma once
// What draws the window's frames, behind one interface: the toolkit's OpenGL backends
// (gl_renderer.h) and whatever else the system offers (system_renderers.h). The shell walks the
// kinds best first and takes the first one that starts on a window made for it.
// Interface thread only.
#include <imgui.h>

#include <memory>
#include <vector>

#include "app/changed_area.h"
#include "platform/result.h"

struct GLFWwindow;

namespace zv::app {

// A renderer opened on one window, which outlives it.
class Renderer {
  public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    virtual ~Renderer() = default;

    // Once the toolkit's context and its GLFW backend exist: starts the toolkit's backend for this
    // renderer and takes the font atlas `io` holds. False when the backend cannot start.
    virtual bool start(ImGuiIO& io) = 0;
    // After a start that succeeded, before the toolkit's context goes.
    virtual void stop() = 0;
    virtual void new_frame() = 0;
    // The font atlas was built again: its texture is made anew.
    virtual void reload_fonts(ImGuiIO& io) = 0;
    // Draws the frame the toolkit has just rendered on `fill` and shows it, paced by the
    // display's refresh; the framebuffer's size is in device pixels. `changed` is the box
    // (framebuffer pixels, from the top left) outside which the frame is the picture on the
    // screen: a renderer may draw only that. True when the next frame must be shown whatever it
    // draws (after a resize, when the screen may hold no whole picture).
    virtual bool present(ImDrawData* data, int fb_width, int fb_height, ImU32 fill,
                         PixelBox changed) = 0;
};

struct RendererKind {
    const char* name;  // for the item map: "opengl3", "d3d11", "opengl2"
    // Whether the toolkit's GLFW backend is started for OpenGL or for another interface.
    bool opengl;
    // GLFW's window hints this renderer needs, on top of the shell's own.
    void (*window_hints)();
    // With the window just made from those hints: the renderer drawing in it, or why it cannot
    // (the system's words), and the shell closes that window and tries the next kind.
    Result<std::unique_ptr<Renderer>> (*open)(GLFWwindow* window);
};

// Best first: OpenGL 3, the system's own (Direct3D 11 on Windows), then OpenGL 2. When
// ZV_RENDERER names one of them (for the tests), only that one.
std::vector<RendererKind> renderer_kinds();

}  // namespace zv::app
