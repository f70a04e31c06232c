#include "platform/window_signals.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/linux/x11_own_window.h"

namespace zv::platform {

// A connection of its own to the X server the window is on (DISPLAY, as GLFW's), opened at the
// first need: the toolkit's connection is the toolkit's.
struct WindowSignals::State {
    Display* display = nullptr;
    bool opened = false;
};

WindowSignals::WindowSignals() : state_(std::make_unique<State>()) {}

WindowSignals::~WindowSignals() {
    if (state_->display != nullptr)
        XCloseDisplay(state_->display);
}

void WindowSignals::show_progress(const ButtonProgress& /*progress*/) {}

void WindowSignals::mark_urgent(bool urgent) {
    if (!state_->opened) {
        state_->opened = true;
        state_->display = XOpenDisplay(nullptr);
    }
    Display* display = state_->display;
    if (display == nullptr)
        return;
    const Window window = x11::own_window(display);
    if (window == None)
        return;
    // The hints GLFW set (input, initial state) stay as they are; only the urgency changes.
    XWMHints* hints = XGetWMHints(display, window);
    XWMHints fresh{};
    XWMHints* changed = hints != nullptr ? hints : &fresh;
    if (urgent)
        changed->flags |= XUrgencyHint;
    else
        changed->flags &= ~XUrgencyHint;
    XSetWMHints(display, window, changed);
    XFlush(display);
    if (hints != nullptr)
        XFree(hints);
}

}  // namespace zv::platform
