// Watches the X display for the window of a given title, from a given moment on, and prints when
// it was first mapped and when its first picture was drawn, in milliseconds after that moment:
// a window that has not drawn yet is black, so the first picture is the first poll in which one
// of five points of the window (its middle and four points around it) is no longer black. Polls
// every 2 ms; gives up after 30 s.
//
//   first_picture TITLE START_NS   (START_NS: the start in nanoseconds of the system clock,
//                                   as `date +%s%N` gives it)
// prints "mapped_ms=M picture_ms=P" and exits 0, or exits 1 when nothing came in time.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

double ms_since(long long start_ns) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() -
                               start_ns) /
           1e6;
}

// A window shown a moment ago may be gone by the time it is read; such errors only mean "not
// yet" or "no longer".
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The window's title as the toolkits set it: _NET_WM_NAME (UTF-8), else WM_NAME of any type.
std::string title_of(Display* display, Window window) {
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 256,
                               False, AnyPropertyType, &type, &format, &count, &left,
                               &data) == Success &&
            data != nullptr) {
            std::string title(reinterpret_cast<char*>(data), format == 8 ? count : 0);
            XFree(data);
            if (!title.empty())
                return title;
        }
    }
    return {};
}

Window find_viewable(Display* display, Window window, const std::string& title, int depth) {
    XWindowAttributes attributes;
    if (title_of(display, window) == title &&
        XGetWindowAttributes(display, window, &attributes) != 0 &&
        attributes.map_state == IsViewable) {
        return window;
    }
    if (depth == 0)
        return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
        found = find_viewable(display, children[i], title, depth - 1);
    if (children != nullptr)
        XFree(children);
    return found;
}

bool drawn(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width < 4 ||
        attributes.height < 4) {
        return false;
    }
    const int w = attributes.width, h = attributes.height;
    const int points[5][2] = {{w / 2, h / 2}, {w / 4, h / 4}, {3 * w / 4, h / 4},
                              {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    for (const auto& point : points) {
        XImage* image = XGetImage(display, window, point[0], point[1], 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            continue;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        if (((pixel >> 16) & 0xff) > 0x20 || ((pixel >> 8) & 0xff) > 0x20 || (pixel & 0xff) > 0x20)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: first_picture TITLE START_NS\n");
        return 2;
    }
    const std::string title = argv[1];
    const long long start_ns = std::strtoll(argv[2], nullptr, 10);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_picture: no display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    double mapped_ms = -1.0;
    while (ms_since(start_ns) < 30000.0) {
        const Window window = find_viewable(display, DefaultRootWindow(display), title, 3);
        if (window != 0) {
            if (mapped_ms < 0.0)
                mapped_ms = ms_since(start_ns);
            if (drawn(display, window)) {
                std::printf("mapped_ms=%.0f picture_ms=%.0f\n", mapped_ms, ms_since(start_ns));
                XCloseDisplay(display);
                return 0;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XCloseDisplay(display);
    std::fprintf(stderr, "first_picture: no picture of \"%s\" within 30 s\n", title.c_str());
    return 1;
}
