// A bare GLFW window, 980 × 620 with an OpenGL 3 context like the program's, that clears and
// swaps at most once per display refresh for the given number of seconds (see paced_window.h).
#include <cstdlib>

#include "paced_window.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (!glfwInit())
        return 1;
    GLFWwindow* window = zv::bench::open_paced_window("bare");
    if (window == nullptr)
        return 1;
    zv::bench::run_paced(window, seconds, [window](double) {
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    });
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
