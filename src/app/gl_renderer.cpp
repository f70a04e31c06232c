#include "app/gl_renderer.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "app/font_texture.h"
#include "app/gl_backend.h"
#include "platform/sub_buffer_copy.h"

namespace zv::app {
namespace {

// Narrows every command's clip rectangle of `data` to the framebuffer pixels `area`, so that
// the renderer draws nothing outside it; false, with nothing changed, when the box cannot be
// given in the display's units exactly (the renderer would round the clip rectangles).
bool clip_to(ImDrawData& data, const PixelBox& area) {
    const ImVec2 origin = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    const ImVec4 box((area.x0 / scale.x) + origin.x, (area.y0 / scale.y) + origin.y,
                     (area.x1 / scale.x) + origin.x, (area.y1 / scale.y) + origin.y);
    if ((box.x - origin.x) * scale.x != area.x0 || (box.y - origin.y) * scale.y != area.y0 ||
        (box.z - origin.x) * scale.x != area.x1 || (box.w - origin.y) * scale.y != area.y1)
        return false;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        for (ImDrawCmd& cmd : data.CmdLists[l]->CmdBuffer) {
            cmd.ClipRect = ImVec4(std::max(cmd.ClipRect.x, box.x), std::max(cmd.ClipRect.y, box.y),
                                  std::min(cmd.ClipRect.z, box.z), std::min(cmd.ClipRect.w, box.w));
        }
    }
    return true;
}

class GlRenderer final : public Renderer {
  public:
    GlRenderer(GLFWwindow* window, const GlBackend& backend)
        : window_(window),
          backend_(backend),
          copy_(platform::SubBufferCopy::for_current_context()) {}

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

    // Where the context can copy a part of its back buffer, only `changed` is drawn again and
    // copied, and the back buffer keeps the rest of the picture, which is the same, for the next
    // frame; otherwise the whole frame is drawn and swapped. A new framebuffer size is swapped
    // whole all the same: the driver takes the window's new size at a swap, and may have drawn
    // this frame in the old one. After a swap the back buffer holds no known picture, so the next
    // frame draws it whole.
    bool present(ImDrawData* data, int, int, ImU32 fill_colour, PixelBox changed) override {
        const int width = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
        const int height = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
        glViewport(0, 0, width, height);
        const ImVec4 fill = ImGui::ColorConvertU32ToFloat4(fill_colour);
        glClearColor(fill.x, fill.y, fill.z, fill.w);
        const bool resized = width != width_ || height != height_;
        width_ = width;
        height_ = height;
        if (copy_ == nullptr || resized) {
            glClear(GL_COLOR_BUFFER_BIT);
            backend_.render(data);
            glfwSwapBuffers(window_);
            back_kept_ = false;
            return copy_ != nullptr;
        }
        if (!back_kept_ || !clip_to(*data, changed))
            changed = PixelBox{0, 0, width, height};
        if (changed.empty())
            return false;
        // The toolkit's renderer keeps this scissor state for what it does not draw itself.
        glEnable(GL_SCISSOR_TEST);
        glScissor(changed.x0, height - changed.y1, changed.x1 - changed.x0,
                  changed.y1 - changed.y0);
        glClear(GL_COLOR_BUFFER_BIT);
        backend_.render(data);
        glDisable(GL_SCISSOR_TEST);
        copy_->copy(changed.x0, height - changed.y1, changed.x1 - changed.x0,
                    changed.y1 - changed.y0);
        back_kept_ = true;
        return false;
    }

  private:
    GLFWwindow* window_;
    const GlBackend& backend_;
    std::optional<FontTexture> font_texture_;
    const std::unique_ptr<platform::SubBufferCopy> copy_;  // none: whole frames are swapped
    int width_ = 0;  // framebuffer pixels of the last frame presented; 0 before the first
    int height_ = 0;
    bool back_kept_ = false;  // the back buffer holds the picture on the screen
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
