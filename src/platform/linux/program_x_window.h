#pragma once
// The program's own window on X, for the dialogs that must belong to it: GLFW's window is no
// toolkit window that GTK or the desktop's portal could be handed, so it is found by its process.
#include <X11/Xlib.h>

namespace zv::platform {

// Interface thread. The viewable top-level window of this process on `display` (the one whose
// _NET_WM_PID is this process, as GLFW sets it): a child of the root or, under a window manager
// that frames windows, a child of its frame. None when there is none, or when libX11 cannot be
// loaded.
Window program_x_window(Display* display);

// Interface thread. The same on the display of DISPLAY, through a connection of its own that is
// closed again; None without one.
Window program_x_window_on_default_display();

}  // namespace zv::platform
