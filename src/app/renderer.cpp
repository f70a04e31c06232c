#include "app/renderer.h"

#include <cstdlib>
#include <string_view>

#include "app/gl_renderer.h"
#include "app/system_renderers.h"

namespace zv::app {

// OpenGL 3 first, the path every current driver takes. The system's own renderer comes before
// OpenGL 2: where a Windows PC has no OpenGL 3, its Direct3D driver is the one Windows itself
// draws the desktop with, better kept than an old OpenGL 2 driver, and it falls back to
// software where there is none; OpenGL 2 stays for the drivers that have nothing else.
std::vector<RendererKind> renderer_kinds() {
    const std::vector<RendererKind> gl = gl_renderer_kinds();
    std::vector<RendererKind> kinds{gl.front()};
    for (const RendererKind& kind : system_renderer_kinds())
        kinds.push_back(kind);
    kinds.insert(kinds.end(), gl.begin() + 1, gl.end());
    const char* forced = std::getenv("ZV_RENDERER");
    if (forced == nullptr || *forced == '\0')
        return kinds;
    std::vector<RendererKind> only;
    for (const RendererKind& kind : kinds)
        if (std::string_view(kind.name) == forced)
            only.push_back(kind);
    return only;
}

}  // namespace zv::app
