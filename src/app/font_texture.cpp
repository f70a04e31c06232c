#include "app/font_texture.h"

// The texture uses constants of OpenGL 3 (one-channel formats, swizzling); not every system's
// gl.h has them, glext.h does.
#define GLFW_INCLUDE_GLEXT
#include <GLFW/glfw3.h>

#include <cstdint>
#include <type_traits>

namespace zv::app {

// The header names the texture without OpenGL's headers.
static_assert(std::is_same_v<GLuint, unsigned int>);

FontTexture::FontTexture(GLFWwindow* window, ImGuiIO& io, const GlBackend& backend)
    : backend_(backend) {
    backend_.create_device_objects();  // shaders, buffers and a four-channel texture
    const int major = glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR);
    const int minor = glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR);
    swizzle_ = !backend_.alpha_texture && (major > 3 || (major == 3 && minor >= 3) ||
                                           glfwExtensionSupported("GL_ARB_texture_swizzle"));
    upload(io);
}

FontTexture::~FontTexture() {
    if (texture_ != 0)
        glDeleteTextures(1, &texture_);
}

void FontTexture::reload(ImGuiIO& io) {
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
        texture_ = 0;
    } else {
        backend_.destroy_fonts_texture();
        backend_.create_fonts_texture();  // the backend's own, from the new atlas
    }
    upload(io);
}

void FontTexture::upload(ImGuiIO& io) {
    if (swizzle_) {
        backend_.destroy_fonts_texture();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const GLint white_with_coverage[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white_with_coverage);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture_)));
    } else {
        glBindTexture(GL_TEXTURE_2D,
                      static_cast<GLuint>(reinterpret_cast<std::intptr_t>(io.Fonts->TexID)));
        if (backend_.alpha_texture) {
            // Into the backend's own texture, which it must keep: without one it would make
            // another at the next frame. The fixed pipeline's GL_MODULATE takes the colour
            // from the vertex and multiplies the alpha, as the shader does with white.
            unsigned char* pixels = nullptr;
            int width = 0, height = 0;
            io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, width, height, 0, GL_ALPHA,
                         GL_UNSIGNED_BYTE, pixels);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        }
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    io.Fonts->ClearTexData();  // the pixels now live in the texture
}

}  // namespace zv::app
