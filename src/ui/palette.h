#pragma once
// The four opaque colours of the screen, and Ink with reduced opacity for fading text.
#include <imgui.h>

#include <cmath>

namespace zv::ui {

inline constexpr ImU32 Ink = IM_COL32(0, 0, 0, 255);
inline constexpr ImU32 Paper = IM_COL32(255, 255, 255, 255);
inline constexpr ImU32 Pale = IM_COL32(232, 232, 232, 255);
inline constexpr ImU32 Muted = IM_COL32(150, 150, 150, 255);

// Ink at opacity `a` (0 to 1): black with alpha a × 255 rounded down. Black is the same
// premultiplied or not, so a = 0 draws nothing visible.
inline ImU32 faded_ink(float a) {
    const float clamped = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    return IM_COL32(0, 0, 0, static_cast<int>(std::floor(clamped * 255.0f)));
}

}  // namespace zv::ui
