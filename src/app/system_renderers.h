#pragma once
// The renderers of the system built for besides the toolkit's OpenGL ones, best first: Direct3D
// 11 on Windows, which every Windows 10 and 11 has (with its software rasteriser where there is no
// graphics driver), and none on Linux. One file per system (app/<system>/system_renderers.cpp).
#include <vector>

#include "app/renderer.h"

namespace zv::app {

std::vector<RendererKind> system_renderer_kinds();

}  // namespace zv::app
