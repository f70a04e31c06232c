// A bare GLFW window, 980 × 620 with an OpenGL 3 context like the program's, that clears and
// swaps at most once per display refresh (60 per second where the driver gives no vsync) for
// the given number of seconds. With ZV_FRAME_LOG it writes the moment of each frame shown, in
// seconds of the monotonic clock, one per line, as the program does.
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double monotonic_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (!glfwInit())
        return 1;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(980, 620, "bare", nullptr, nullptr);
    if (window == nullptr)
        return 1;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    const double interval =
        1.0 / (mode != nullptr && mode->refreshRate > 0 ? mode->refreshRate : 60);

    const char* log_path = std::getenv("ZV_FRAME_LOG");
    std::FILE* log = log_path != nullptr ? std::fopen(log_path, "w") : nullptr;
    const double end = glfwGetTime() + seconds;
    double last = -1.0;
    while (!glfwWindowShouldClose(window) && glfwGetTime() < end) {
        const double wait = last + interval - glfwGetTime();
        if (wait > 0.0) {
            glfwWaitEventsTimeout(wait);
            continue;
        }
        glfwPollEvents();
        last = glfwGetTime();  // paced start to start, as the program's window
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        if (log != nullptr)
            std::fprintf(log, "%.6f\n", monotonic_now());
    }
    if (log != nullptr)
        std::fclose(log);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
