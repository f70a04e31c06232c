#include "app/window_shell.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>

#include <atomic>
#include <cfloat>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_log.h"
#include "app/frame_pacer.h"
#include "app/key_queue.h"
#include "app/picture_on_screen.h"
#include "app/renderer.h"
#include "app/shown_signals.h"
#include "app/typed_letters.h"
#include "app/window_fit.h"
#include "ui/screen_area.h"

namespace zv::app {
namespace {

// GLFW reports failures through a callback without user data, so the last description waits
// here until the failing call returns.
std::string last_glfw_error;

void remember_glfw_error(int /*code*/, const char* description) noexcept {
    try {
        last_glfw_error = description != nullptr ? description : "unknown GLFW error";
    } catch (...) {
        // Out of memory while failing: the caller still reports a failure, without words.
    }
}

Error glfw_failure(const char* fallback) {
    return Error{last_glfw_error.empty() ? fallback : last_glfw_error};
}

// What the window's callbacks tell the loop. The sizes are kept from the callbacks so that a
// frame asks the X server nothing more than the toolkit's backend does.
struct WindowEvents {
    bool input = false;    // something that may change the picture arrived
    bool exposed = false;  // the window's pixels need drawing again, whatever the frame draws
    const WindowOptions* options = nullptr;
    int width = 0;  // window units
    int height = 0;
    int fb_width = 0;  // device pixels
    int fb_height = 0;
    float content_scale = 1.0f;
    float text_scale = 1.0f;  // the system's larger text, as far as the screen holds it
};

WindowEvents& events_of(GLFWwindow* window) {
    return *static_cast<WindowEvents*>(glfwGetWindowUserPointer(window));
}

// Window units per logical pixel. Where the system gives window sizes in device pixels (X11)
// that is the content scale; where it already scales window sizes itself (its framebuffer is
// larger than the window), only what remains of the content scale. A larger system text makes
// the whole screen larger alike, so that the layout holds its type.
float logical_factor(const WindowEvents& events) {
    const float fb_ratio = events.width > 0 && events.fb_width > 0
                               ? static_cast<float>(events.fb_width) / events.width
                               : 1.0f;
    const float factor = events.content_scale * events.text_scale / fb_ratio;
    return factor > 0.01f ? factor : 1.0f;
}

void read_geometry(GLFWwindow* window, WindowEvents& events) {
    float scale_y = 1.0f;
    glfwGetWindowContentScale(window, &events.content_scale, &scale_y);
    glfwGetWindowSize(window, &events.width, &events.height);
    glfwGetFramebufferSize(window, &events.fb_width, &events.fb_height);
}

void apply_size_limits(GLFWwindow* window, const WindowOptions& options) {
    const float factor = logical_factor(events_of(window));
    glfwSetWindowSizeLimits(window, static_cast<int>(options.min_width * factor + 0.5f),
                            static_cast<int>(options.min_height * factor + 0.5f), GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
}

// The monitor whose area holds the window's top-left corner, else the primary one; null without
// any.
GLFWmonitor* monitor_of(GLFWwindow* window) {
    int x = 0, y = 0;
    glfwGetWindowPos(window, &x, &y);
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int left = 0, top = 0;
        glfwGetMonitorPos(monitors[i], &left, &top);
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        if (mode != nullptr && x >= left && x < left + mode->width && y >= top &&
            y < top + mode->height)
            return monitors[i];
    }
    return glfwGetPrimaryMonitor();
}

// The screen grows with the system's text as far as the window's minimum still fits the monitor's
// work area, and the window's first size with it. Before the window is shown.
void apply_text_scale(GLFWwindow* window, float asked) {
    GLFWmonitor* monitor = monitor_of(window);
    if (monitor == nullptr || asked <= 1.0f)
        return;
    WindowEvents& events = events_of(window);
    ScreenBox area;
    glfwGetMonitorWorkarea(monitor, &area.x, &area.y, &area.width, &area.height);
    FrameEdges frame;
    glfwGetWindowFrameSize(window, &frame.left, &frame.top, &frame.right, &frame.bottom);
    const float factor = logical_factor(events);
    events.text_scale = bounded_text_scale(
        asked, frame, area, static_cast<int>(events.options->min_width * factor + 0.5f),
        static_cast<int>(events.options->min_height * factor + 0.5f));
    glfwSetWindowSize(window, static_cast<int>(events.width * events.text_scale + 0.5f),
                      static_cast<int>(events.height * events.text_scale + 0.5f));
}

// The first size is the options' at the monitor's scale, which on a scaled display can be more
// than the screen holds less its taskbar: the window shrinks (not below its minimum) and moves so
// that the whole of it, frame included, lies in the monitor's work area. Before the window is
// shown, so that it never appears cut.
void fit_to_screen(GLFWwindow* window, const WindowOptions& options) {
    GLFWmonitor* monitor = monitor_of(window);
    if (monitor == nullptr)
        return;
    ScreenBox area;
    glfwGetMonitorWorkarea(monitor, &area.x, &area.y, &area.width, &area.height);
    FrameEdges frame;
    glfwGetWindowFrameSize(window, &frame.left, &frame.top, &frame.right, &frame.bottom);
    ScreenBox box;
    glfwGetWindowPos(window, &box.x, &box.y);
    glfwGetWindowSize(window, &box.width, &box.height);
    const float factor = logical_factor(events_of(window));
    const ScreenBox fitted =
        fit_to_work_area(box, frame, area, static_cast<int>(options.min_width * factor + 0.5f),
                         static_cast<int>(options.min_height * factor + 0.5f));
    if (fitted.width != box.width || fitted.height != box.height)
        glfwSetWindowSize(window, fitted.width, fitted.height);
    if (fitted.x != box.x || fitted.y != box.y)
        glfwSetWindowPos(window, fitted.x, fitted.y);
}

void install_event_callbacks(GLFWwindow* window) {
    // Installed before the toolkit's own, which call these after theirs.
    glfwSetCursorPosCallback(window,
                             [](GLFWwindow* w, double, double) { events_of(w).input = true; });
    glfwSetMouseButtonCallback(window,
                               [](GLFWwindow* w, int, int, int) { events_of(w).input = true; });
    glfwSetScrollCallback(window, [](GLFWwindow* w, double, double) { events_of(w).input = true; });
    glfwSetKeyCallback(window,
                       [](GLFWwindow* w, int, int, int, int) { events_of(w).input = true; });
    glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int) { events_of(w).input = true; });
    glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int) { events_of(w).input = true; });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { events_of(w).input = true; });
    glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int width, int height) {
        WindowEvents& events = events_of(w);
        events.input = events.exposed = true;
        events.width = width;
        events.height = height;
    });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int width, int height) {
        WindowEvents& events = events_of(w);
        events.input = events.exposed = true;
        events.fb_width = width;
        events.fb_height = height;
    });
    glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) {
        WindowEvents& events = events_of(w);
        events.input = events.exposed = true;
    });
    glfwSetWindowContentScaleCallback(window, [](GLFWwindow* w, float scale, float) {
        WindowEvents& events = events_of(w);
        events.input = events.exposed = true;
        events.content_scale = scale;
        apply_size_limits(w, *events.options);
    });
}

// Seconds of one refresh of the primary display; 60 per second when it does not say.
double refresh_interval() {
    const GLFWvidmode* mode = nullptr;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor())
        mode = glfwGetVideoMode(monitor);
    const int rate = mode != nullptr && mode->refreshRate > 0 ? mode->refreshRate : 60;
    return 1.0 / rate;
}

// Logical display size, framebuffer scale and pointer position for this frame.
void apply_logical_scale(const WindowEvents& events, ImGuiIO& io) {
    const float factor = logical_factor(events);
    if (factor == 1.0f)
        return;
    io.DisplaySize = ImVec2(io.DisplaySize.x / factor, io.DisplaySize.y / factor);
    io.DisplayFramebufferScale =
        ImVec2(io.DisplayFramebufferScale.x * factor, io.DisplayFramebufferScale.y * factor);
    if (io.MousePos.x != -FLT_MAX && io.MousePos.y != -FLT_MAX) {
        io.MousePos = ImVec2(io.MousePos.x / factor, io.MousePos.y / factor);
    }
}

// Draws the frame just built, in the high-contrast colours when there are some, redrawing only
// `changed` where the renderer can; true when the next frame must be shown whatever it draws.
bool present(Renderer& renderer, const WindowEvents& events,
             const std::optional<ScreenColours>& colours, const PixelBox& changed) {
    ImDrawData& data = *ImGui::GetDrawData();
    if (colours)
        recolour(data, *colours);
    return renderer.present(&data, events.fb_width, events.fb_height,
                            colours ? recoloured(ui::SCREEN_FILL, *colours) : ui::SCREEN_FILL,
                            changed);
}

// What the frame just built saw of the window, the pointer and the keys.
FrameInput frame_input(GLFWwindow* window, const ImGuiIO& io, bool still,
                       const RendererKind& renderer) {
    int keys_held = 0;
    for (const bool down : io.KeysDown)
        keys_held += down ? 1 : 0;
    std::optional<ImVec2> pointer;
    if (io.MousePos.x != -FLT_MAX && io.MousePos.y != -FLT_MAX)
        pointer = io.MousePos;
    int left = 0;
    int top = 0;
    glfwGetWindowPos(window, &left, &top);
    return {glfwGetWindowAttrib(window, GLFW_FOCUSED) != 0,
            still,
            io.MouseDown[0],
            pointer,
            keys_held,
            io.DisplayFramebufferScale.x,
            ImVec2(static_cast<float>(left), static_cast<float>(top)),
            renderer.name};
}

struct GlfwSession {
    GlfwSession() = default;
    GlfwSession(const GlfwSession&) = delete;
    GlfwSession& operator=(const GlfwSession&) = delete;
    ~GlfwSession() { glfwTerminate(); }
};

struct WindowCloser {
    void operator()(GLFWwindow* window) const { glfwDestroyWindow(window); }
};

struct ContextCloser {
    void operator()(ImGuiContext* context) const { ImGui::DestroyContext(context); }
};

// Shuts a toolkit backend down when the shell leaves, in the reverse order of their start.
class BackendGuard {
  public:
    explicit BackendGuard(std::function<void()> shutdown) : shutdown_(std::move(shutdown)) {}
    BackendGuard(const BackendGuard&) = delete;
    BackendGuard& operator=(const BackendGuard&) = delete;
    ~BackendGuard() { shutdown_(); }

  private:
    std::function<void()> shutdown_;
};

// How other threads wake the loop: a flag the loop takes after each wait, and an empty event that
// ends the wait. The shell closes the line before GLFW ends; a wake after that does nothing. The
// mutex is held across the post so that GLFW cannot end under it; the post sends one message to
// the display and never waits.
class WakeLine {
  public:
    WakeLine() : line_(std::make_shared<Line>()) {}
    WakeLine(const WakeLine&) = delete;
    WakeLine& operator=(const WakeLine&) = delete;
    ~WakeLine() {
        const std::lock_guard lock(line_->mutex);
        line_->open = false;
    }

    std::function<void()> wake() const {
        return [line = line_] {
            line->woken.store(true);
            const std::lock_guard lock(line->mutex);
            if (line->open)
                glfwPostEmptyEvent();
        };
    }

    // Whether a wake came since the last call.
    bool take_woken() { return line_->woken.exchange(false); }

  private:
    struct Line {
        std::atomic<bool> woken{false};
        std::mutex mutex;
        bool open = true;
    };
    std::shared_ptr<Line> line_;
};

// A frame falls due a little after the step it waits for: the toolkit's frame time adds up the
// frames' steps in single precision, so a frame woken exactly at the step could see a moment a
// few nanoseconds short of it and draw the step before.
constexpr double DUE_MARGIN = 1e-4;

// The hidden window `renderer` can draw in; null, with GLFW's words kept, when the driver offers
// no context for it.
std::unique_ptr<GLFWwindow, WindowCloser> make_window(const WindowOptions& options,
                                                      const RendererKind& renderer) {
    glfwDefaultWindowHints();
    renderer.window_hints();
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    // Shown once its limits, icon and first picture are ready.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, APP_NAME);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "zovezavorarovero");
    return std::unique_ptr<GLFWwindow, WindowCloser>(
        glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr));
}

}  // namespace

Status run_window_shell(const WindowOptions& options, const CreateFunction& create) {
    last_glfw_error.clear();
    glfwSetErrorCallback(remember_glfw_error);
    if (!glfwInit())
        return glfw_failure("GLFW could not start");
    const GlfwSession session;
    WakeLine wake_line;  // closed before the session ends GLFW

    // A driver without OpenGL 3 refuses the first context; the next renderer asks for less, or
    // for no OpenGL at all. The last one's failure is the one reported.
    const std::vector<RendererKind> kinds = renderer_kinds();
    std::unique_ptr<GLFWwindow, WindowCloser> window;
    std::unique_ptr<Renderer> renderer;
    const RendererKind* found = nullptr;
    Error failure{"no renderer is available"};
    for (const RendererKind& candidate : kinds) {
        last_glfw_error.clear();
        window = make_window(options, candidate);
        if (!window) {
            failure = glfw_failure("the window could not be made");
            continue;
        }
        Result<std::unique_ptr<Renderer>> opened = candidate.open(window.get());
        if (!opened) {
            failure = opened.failure();
            window.reset();
            continue;
        }
        renderer = std::move(opened).value();
        found = &candidate;
        break;
    }
    if (found == nullptr)
        return failure;
    const RendererKind& kind = *found;

    WindowEvents events{true, true, &options};
    glfwSetWindowUserPointer(window.get(), &events);
    read_geometry(window.get(), events);
    const ReadingLook look = options.reading ? options.reading() : ReadingLook{};
    apply_text_scale(window.get(), look.text_scale);
    read_geometry(window.get(), events);
    apply_size_limits(window.get(), options);
    fit_to_screen(window.get(), options);
    read_geometry(window.get(), events);
    std::vector<GLFWimage> icons;
    for (const IconPicture& icon : options.icons)
        icons.push_back({icon.width, icon.height, const_cast<unsigned char*>(icon.pixels.data())});
    glfwSetWindowIcon(window.get(), static_cast<int>(icons.size()), icons.data());
    install_event_callbacks(window.get());

    const std::unique_ptr<ImGuiContext, ContextCloser> context(ImGui::CreateContext());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no window memory is kept between runs
    io.LogFilename = nullptr;
    // A steady text cursor: a blinking one would keep an idle window drawing.
    io.ConfigInputTextCursorBlink = false;
    const double refresh = refresh_interval();
    const ShellCallbacks app = create(io, ShellLink{wake_line.wake(), refresh});

    if (!(kind.opengl ? ImGui_ImplGlfw_InitForOpenGL(window.get(), true)
                      : ImGui_ImplGlfw_InitForOther(window.get(), true))) {
        return Error{"the toolkit's GLFW backend could not start"};
    }
    const BackendGuard glfw_backend(ImGui_ImplGlfw_Shutdown);
    follow_typed_letters(window.get());
    KeyQueue keys(window.get());
    if (!renderer->start(io))
        return Error{std::string("the toolkit's ") + kind.name + " backend could not start"};
    const BackendGuard renderer_backend([&renderer] { renderer->stop(); });

    glfwShowWindow(window.get());
    ShownSignals signals(window.get());

    FrameLog log = FrameLog::from_environment();
    FramePacer pacer(refresh);
    PictureOnScreen on_screen;
    while (!glfwWindowShouldClose(window.get())) {
        if (pacer.idle()) {
            log.flush();
            glfwWaitEvents();
        } else if (const double wait = pacer.wait_before_next(glfwGetTime()); wait > 0.0) {
            glfwWaitEventsTimeout(wait);
        } else {
            glfwPollEvents();
        }
        if (events.input || keys.waiting()) {
            events.input = false;
            pacer.input_arrived();
        }
        if (wake_line.take_woken())
            pacer.woken();
        if (pacer.idle() || pacer.wait_before_next(glfwGetTime()) > 0.0)
            continue;

        const double frame_start = glfwGetTime();  // frames are paced start to start
        if (app.refresh_fonts(io)) {
            renderer->reload_fonts(io);
            on_screen.forget();
        }
        if (events.exposed) {
            events.exposed = false;
            on_screen.forget();
        }
        renderer->new_frame();
        // The clock the toolkit's backend reads for this frame's moment, a moment later.
        const double frame_clock = glfwGetTime();
        keys.hand_on();
        ImGui_ImplGlfw_NewFrame();
        apply_logical_scale(events, io);
        ImGui::NewFrame();
        const FrameOutcome drawn = app.frame();
        signals.apply(drawn.signals, drawn.job_ended);
        ImGui::Render();
        // The frame is always built, so input and time move the screen's state exactly as
        // before; only a picture the screen does not show yet is rendered, and of it only what
        // changed where the context can put part of a frame on the screen. A frame
        // that drew characters the atlas has yet to take would show their boxes: it is never
        // shown, and the next one draws them from the atlas built anew.
        if (!drawn.glyphs_missing && on_screen.take_if_changed(*ImGui::GetDrawData())) {
            if (present(*renderer, events, look.colours, on_screen.changed_area()))
                on_screen.forget();
            log.frame_shown();
        }
        pacer.frame_drawn_next_at(frame_start, drawn.next_in > 0.0
                                                   ? frame_clock + drawn.next_in + DUE_MARGIN
                                                   : frame_clock);
        if (app.after_frame)
            app.after_frame(
                frame_input(window.get(), io, !drawn.again && !drawn.glyphs_missing, kind));
    }
    app.on_exit();
    log.flush();
    return Ok{};
}

}  // namespace zv::app
