/*
 * Fills the caller's style from the toolkit's light preset, then overwrites five colours; the
 * preset comes first because it would undo them.
 */
#include "app/style.h"

namespace zv::app {

void apply_style(ImGuiStyle& style) {
    ImGui::StyleColorsLight(&style);
    const ImVec4 black(0.0f, 0.0f, 0.0f, 1.0f);
    const ImVec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    style.Colors[ImGuiCol_Text] = black;
    style.Colors[ImGuiCol_WindowBg] = white;
    style.Colors[ImGuiCol_ChildBg] = white;  // panels
    style.Colors[ImGuiCol_FrameBg] = white;  // text fields and other sunken areas
    style.Colors[ImGuiCol_TextSelectedBg] = black;
}

}  // namespace zv::app
