/*
 * Searches two levels of the X window tree, each child of the root and then that child's own
 * children, and stops at the first match. A window matches when it is viewable and its process id
 * property holds this process's id. Lists and property data that Xlib allocates are freed here on
 * the way.
 */
#include "platform/linux/x11_own_window.h"

#include <X11/Xatom.h>
#include <unistd.h>

namespace zv::platform::x11 {
namespace {

// Whether X window `window` is viewable and names this process in _NET_WM_PID, as GLFW's window
// does.
bool is_own_window(Display* x, Window window, Atom pid_atom) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &left, &data) != Success) {
        return false;
    }
    // Xlib delivers items of format 32 as unsigned long, 8 bytes each on 64-bit Linux, hence the
    // cast. A window without the property still answers Success, with count 0.
    const bool own =
        data != nullptr && format == 32 && count == 1 &&
        *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(getpid());
    if (data != nullptr)
        XFree(data);
    return own;
}

}  // namespace

Window own_window(Display* x) {
    // True asks for an existing atom only: if nobody has created it, no window can carry the
    // property.
    const Atom pid_atom = XInternAtom(x, "_NET_WM_PID", True);
    if (pid_atom == None)
        return None;
    Window root = 0, parent = 0, found = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        if (is_own_window(x, children[i], pid_atom)) {
            found = children[i];
            continue;
        }
        Window* inner = nullptr;
        unsigned int inner_count = 0;
        if (!XQueryTree(x, children[i], &root, &parent, &inner, &inner_count))
            continue;
        for (unsigned int j = 0; j < inner_count && found == None; ++j) {
            if (is_own_window(x, inner[j], pid_atom))
                found = inner[j];
        }
        if (inner != nullptr)
            XFree(inner);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

}  // namespace zv::platform::x11
