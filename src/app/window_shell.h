#pragma once
// The window shell: a GLFW window with an OpenGL 3 context, Dear ImGui on top of it through its
// GLFW and OpenGL 3 backends, and the event loop that drives the application object once per
// frame. Logical sizes are multiplied by the monitor's content scale, so the screen is drawn
// larger on a scaled display while its layout stays the same.
#include <imgui.h>

#include <functional>
#include <memory>

#include "app/downloader_app.h"
#include "app/window_options.h"
#include "platform/result.h"

namespace zv::app {

// Called once on the interface thread when the shell has its drawing context, before the first
// frame: installs the fonts and the style on the toolkit and builds the application object.
using CreateFunction = std::function<std::unique_ptr<DownloaderApp>(ImGuiIO& io)>;

// Runs the window until the user closes it, on the calling (interface) thread. Ok after a normal
// close; otherwise the shell's own description of why it could not start (GLFW's words: no
// display, no suitable OpenGL configuration, no context).
Status run_window_shell(const WindowOptions& options, const CreateFunction& create);

}  // namespace zv::app
