/*
 * Gathers the toolkit's two OpenGL backends into one constant table of function pointers, so the
 * renderer can drive either through the same calls.
 */
#include "app/gl_backend.h"

#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_opengl3.h>

namespace zv::app {

namespace {

// GLSL 1.30 is OpenGL 3.0's.
bool init_opengl3() { return ImGui_ImplOpenGL3_Init("#version 130"); }

// The entries are positional and must follow the field order of GlBackend. gl_renderer.cpp picks
// them by index, 0 and 1.
constexpr GlBackend BACKENDS[] = {
    {"opengl3", 3, 0, false, init_opengl3, ImGui_ImplOpenGL3_Shutdown, ImGui_ImplOpenGL3_NewFrame,
     ImGui_ImplOpenGL3_RenderDrawData, ImGui_ImplOpenGL3_CreateDeviceObjects,
     ImGui_ImplOpenGL3_CreateFontsTexture, ImGui_ImplOpenGL3_DestroyFontsTexture},
    {"opengl2", 1, 0, true, ImGui_ImplOpenGL2_Init, ImGui_ImplOpenGL2_Shutdown,
     ImGui_ImplOpenGL2_NewFrame, ImGui_ImplOpenGL2_RenderDrawData,
     ImGui_ImplOpenGL2_CreateDeviceObjects, ImGui_ImplOpenGL2_CreateFontsTexture,
     ImGui_ImplOpenGL2_DestroyFontsTexture},
};

}  // namespace

// The span views static storage, so references to its entries stay valid.
std::span<const GlBackend> gl_backends() { return BACKENDS; }

}  // namespace zv::app
