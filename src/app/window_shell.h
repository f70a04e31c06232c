#pragma once
// The window shell: a GLFW window, Dear ImGui on top of it through its GLFW backend and the
// first of the renderers that starts (renderer.h: OpenGL 3, the system's own, OpenGL 2), and the
// event loop that calls the application once per frame
// through the callbacks it is given; it knows nothing of what they draw. Logical sizes are
// multiplied by the monitor's content scale, so the screen is drawn larger on a scaled display
// while its layout stays the same.
#include <imgui.h>

#include <functional>

#include "app/item_map.h"
#include "app/job_signals.h"
#include "app/window_options.h"
#include "platform/result.h"

namespace zv::app {

// What the shell calls, always on the interface thread with the toolkit's current context. They
// live until the shell returns, and go before the toolkit's context does.
// What a frame tells the shell.
struct FrameOutcome {
    // Something on the screen still moves or a job runs: the picture is not at rest.
    bool again = false;
    // Seconds from this frame's moment until the screen next changes by itself, when the shell
    // builds the next frame (0: at once; infinity: only on input or a wake).
    double next_in = 0.0;
    JobSignals signals;  // what the window shows of the job outside the screen
    bool job_ended = false;  // a job ended in this frame (a window in the background asks for
                             // the user's attention)
    // It drew characters the font atlas has yet to take, as boxes: the shell does not show it,
    // and the next frame, after refresh_fonts, draws them.
    bool glyphs_missing = false;
};

struct ShellCallbacks {
    // One frame, between the toolkit's new frame and its render: builds the whole screen and
    // handles its input.
    std::function<FrameOutcome()> frame;
    // Between frames: true when the font atlas was built again, and the shell makes its texture
    // anew; false when nothing changed.
    std::function<bool(ImGuiIO& io)> refresh_fonts;
    // Once, when the window is closing, after the last frame.
    std::function<void()> on_exit;
    // After each frame, once its picture is on the screen: what the shell and the toolkit saw
    // of it. May be empty.
    std::function<void(const FrameInput& input)> after_frame;
};

// What the shell offers the application it builds.
struct ShellLink {
    // Any thread: makes the shell build a frame soon, for something that changed outside the
    // window (the job record). Does nothing once the shell has returned; copies share one line to
    // the shell, and may be kept as long as one likes.
    std::function<void()> wake;
    double refresh = 1.0 / 60.0;  // seconds of one display refresh: frames come no closer
};

// Called once on the interface thread when the shell has its drawing context, before the first
// frame: installs the fonts and the style on the toolkit and builds the application.
using CreateFunction = std::function<ShellCallbacks(ImGuiIO& io, const ShellLink& link)>;

// Runs the window until the user closes it, on the calling (interface) thread. Ok after a normal
// close; otherwise the shell's own description of why it could not start (GLFW's words: no
// display, no suitable OpenGL configuration, no renderer that starts: the last one's).
Status run_window_shell(const WindowOptions& options, const CreateFunction& create);

}  // namespace zv::app
