/*
 * Copies one rectangle of the back buffer to the window where the current GLX context can do so.
 * The factory asks GLX for the calling thread's display, context and drawable, so a context must
 * be current there first; a missing piece gives null. The object keeps the display and drawable
 * without owning them, so both must outlive it.
 */
#include "platform/sub_buffer_copy.h"

#include <GL/glx.h>

#include <cstring>
#include <string_view>

namespace zv::platform {
namespace {

bool has_extension(const char* list, std::string_view name) {
    for (std::string_view rest = list != nullptr ? list : ""; !rest.empty();) {
        // Whole words are compared, because a substring search would also accept a longer name
        // containing this one; min covers the last word, which no space follows.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == name)
            return true;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

// Mesa's drivers copy from the back buffer to the window's pixels (its software renderer through
// the X server, the others with the GPU); the back buffer is not swapped and keeps the frame.
class GlxSubBufferCopy final : public SubBufferCopy {
  public:
    GlxSubBufferCopy(Display* display, GLXDrawable drawable, CopySubBuffer function)
        : display_(display), drawable_(drawable), function_(function) {}
    void copy(int x, int y, int width, int height) override {
        function_(display_, drawable_, x, y, width, height);
    }

  private:
    Display* display_;
    GLXDrawable drawable_;
    CopySubBuffer function_;
};

}  // namespace

std::unique_ptr<SubBufferCopy> SubBufferCopy::for_current_context() {
    Display* display = glXGetCurrentDisplay();
    GLXContext context = glXGetCurrentContext();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || context == nullptr || drawable == 0)
        return nullptr;
    int screen = 0;
    if (glXQueryContext(display, context, GLX_SCREEN, &screen) != Success)
        return nullptr;
    // This check comes first because glXGetProcAddressARB may return a non-null pointer even for a
    // function the driver does not support.
    if (!has_extension(glXQueryExtensionsString(display, screen), "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    const auto function = reinterpret_cast<CopySubBuffer>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    if (function == nullptr)
        return nullptr;
    return std::make_unique<GlxSubBufferCopy>(display, drawable, function);
}

}  // namespace zv::platform
