#include "app/system_renderers.h"

namespace zv::app {

// Every Linux display the program draws on offers OpenGL, or nothing it could draw with.
std::vector<RendererKind> system_renderer_kinds() { return {}; }

}  // namespace zv::app
