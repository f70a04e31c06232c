#pragma once
// The program's own top-level X window, which no toolkit of the platform layer made: found on
// the X server by the process id GLFW writes into it. Interface thread.
#include <X11/Xlib.h>

namespace zv::platform::x11 {

// The viewable top-level X window of this process on `display`, a child of the root or, under a
// window manager that frames windows, a child of its frame. None when there is none.
Window own_window(Display* display);

}  // namespace zv::platform::x11
