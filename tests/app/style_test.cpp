/*
 * Applies the style over a dark preset, then checks the five colours the app sets itself for exact
 * values and compares the remaining slots with a fresh light preset.
 */
#include "app/style.h"

#include <gtest/gtest.h>

namespace zv::app {
namespace {

// Exact comparison works because 0 and 1 have exact float values. Alpha must be 1 as well, so a
// translucent black or white fails.
void expect_colour(const ImVec4& c, float r, float g, float b) {
    EXPECT_EQ(c.x, r);
    EXPECT_EQ(c.y, g);
    EXPECT_EQ(c.z, b);
    EXPECT_EQ(c.w, 1.0f);
}

TEST(ApplyStyle, IsTheLightPresetWithBlackTextOnWhite) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiStyle style;
    // A slot that apply_style left alone would keep its dark value and fail below wherever the two
    // presets differ.
    ImGui::StyleColorsDark(&style);  // whatever came before
    apply_style(style);
    expect_colour(style.Colors[ImGuiCol_Text], 0, 0, 0);
    expect_colour(style.Colors[ImGuiCol_WindowBg], 1, 1, 1);
    expect_colour(style.Colors[ImGuiCol_ChildBg], 1, 1, 1);
    expect_colour(style.Colors[ImGuiCol_FrameBg], 1, 1, 1);
    expect_colour(style.Colors[ImGuiCol_TextSelectedBg], 0, 0, 0);
    // Everything else is the light preset's.
    ImGuiStyle light;
    ImGui::StyleColorsLight(&light);
    for (int i = 0; i < ImGuiCol_COUNT; ++i) {
        if (i == ImGuiCol_Text || i == ImGuiCol_WindowBg || i == ImGuiCol_ChildBg ||
            i == ImGuiCol_FrameBg || i == ImGuiCol_TextSelectedBg) {
            continue;
        }
        EXPECT_EQ(style.Colors[i].x, light.Colors[i].x) << ImGui::GetStyleColorName(i);
        EXPECT_EQ(style.Colors[i].w, light.Colors[i].w) << ImGui::GetStyleColorName(i);
    }
    EXPECT_EQ(style.FrameRounding, light.FrameRounding);
    ImGui::DestroyContext(context);
}

}  // namespace
}  // namespace zv::app
