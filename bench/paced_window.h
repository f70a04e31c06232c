#pragma once
// What the bare windows of the window benchmarks share: a GLFW window, 980 × 620 with an OpenGL 3
// context like the program's, and a loop that draws a frame at most once per display refresh (60
// per second where the driver gives no vsync) for a number of seconds. With ZV_FRAME_LOG the loop
// writes the moment of each frame shown, in seconds of the monotonic clock, one per line, as the
// program does.
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zv::bench {

inline double monotonic_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// After glfwInit; null when the window cannot be made.
inline GLFWwindow* open_paced_window(const char* title) {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(980, 620, title, nullptr, nullptr);
    if (window == nullptr)
        return nullptr;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    return window;
}

// Calls draw(seconds since the start) and swaps, paced start to start as the program's window,
// until `seconds` have passed or the window is closed.
template <typename Draw>
void run_paced(GLFWwindow* window, double seconds, Draw draw) {
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    const double interval =
        1.0 / (mode != nullptr && mode->refreshRate > 0 ? mode->refreshRate : 60);
    const char* log_path = std::getenv("ZV_FRAME_LOG");
    std::FILE* log = log_path != nullptr ? std::fopen(log_path, "w") : nullptr;
    const double start = glfwGetTime();
    const double end = start + seconds;
    double last = -1.0;
    while (!glfwWindowShouldClose(window) && glfwGetTime() < end) {
        const double wait = last + interval - glfwGetTime();
        if (wait > 0.0) {
            glfwWaitEventsTimeout(wait);
            continue;
        }
        glfwPollEvents();
        last = glfwGetTime();
        draw(last - start);
        glfwSwapBuffers(window);
        if (log != nullptr)
            std::fprintf(log, "%.6f\n", monotonic_now());
    }
    if (log != nullptr)
        std::fclose(log);
}

}  // namespace zv::bench
