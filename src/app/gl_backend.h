#pragma once
// The two ways the window draws with OpenGL, best first: the toolkit's OpenGL 3 backend (shaders,
// the context version Mesa and every current driver give), and its OpenGL 2 backend (the fixed
// pipeline of OpenGL 1.1), which draws where the driver offers no OpenGL 3: old graphics chips,
// virtual machines with little 3D, a remote X display's indirect contexts. Both draw the same
// triangles with the same texture and blending, so the screen's pixels are the same.
// Interface thread only, with the window's context current between init and shutdown.
#include <imgui.h>

#include <span>

namespace zv::app {

struct GlBackend {
    const char* name;  // for the item map: "opengl3", "opengl2"
    // The context version asked of the window shell; 1.0 takes whatever the driver has.
    int major;
    int minor;
    // Whether the font atlas may be a one-channel texture that fixed-function blending reads as
    // white with that alpha (GL_ALPHA under GL_MODULATE); the shaders read colour from it.
    bool alpha_texture;
    bool (*init)();
    void (*shutdown)();
    void (*new_frame)();
    void (*render)(ImDrawData* data);
    bool (*create_device_objects)();
    bool (*create_fonts_texture)();
    void (*destroy_fonts_texture)();
};

// Best first; the shell walks them as renderers (gl_renderer.h).
std::span<const GlBackend> gl_backends();

}  // namespace zv::app
