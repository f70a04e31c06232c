#pragma once
// The toolkit's OpenGL backends (gl_backend.h) as renderers, in the same order.
#include <vector>

#include "app/renderer.h"

namespace zv::app {

std::vector<RendererKind> gl_renderer_kinds();

}  // namespace zv::app
