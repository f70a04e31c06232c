#include "app/gl_renderer.h"

#include <GLFW/glfw3.h>

#include <optional>
#include <utility>

#include "app/font_texture.h"
#include "app/gl_backend.h"

namespace zv::app {
namespace {

class GlRenderer final : public Renderer {
  public:
    GlRenderer(GLFWwindow* window, const GlBackend& backend) : window_(window), backend_(backend) {}

    bool start(ImGuiIO& io) override {
        if (!backend_.init())
            return false;
        font_texture_.emplace(window_, io, backend_);
        return true;
    }

    void stop() override {
        font_texture_.reset();
        backend_.shutdown();
    }

    void new_frame() override { backend_.new_frame(); }

    void reload_fonts(ImGuiIO& io) override { font_texture_->reload(io); }

    void present(ImDrawData* data, int fb_width, int fb_height, ImU32 fill_colour) override {
        glViewport(0, 0, fb_width, fb_height);
        const ImVec4 fill = ImGui::ColorConvertU32ToFloat4(fill_colour);
        glClearColor(fill.x, fill.y, fill.z, fill.w);
        glClear(GL_COLOR_BUFFER_BIT);
        backend_.render(data);
        glfwSwapBuffers(window_);
    }

  private:
    GLFWwindow* window_;
    const GlBackend& backend_;
    std::optional<FontTexture> font_texture_;
};

template <std::size_t I>
void gl_hints() {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, gl_backends()[I].major);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, gl_backends()[I].minor);
}

template <std::size_t I>
Result<std::unique_ptr<Renderer>> open_gl(GLFWwindow* window) {
    glfwMakeContextCurrent(window);
    if (glfwGetCurrentContext() != window)
        return Error{"the OpenGL context could not be made current"};
    // Presents wait for the display's refresh; the frame pacer spaces the frames themselves.
    glfwSwapInterval(1);
    return std::unique_ptr<Renderer>(std::make_unique<GlRenderer>(window, gl_backends()[I]));
}

template <std::size_t I>
RendererKind gl_kind() {
    return {gl_backends()[I].name, true, gl_hints<I>, open_gl<I>};
}

}  // namespace

std::vector<RendererKind> gl_renderer_kinds() {
    return {gl_kind<0>(), gl_kind<1>()};
}

}  // namespace zv::app
