#include "ui/screen_area.h"

#include <imgui_internal.h>

#include "ui/palette.h"

namespace zv::ui {
namespace {

constexpr ImGuiWindowFlags PLAIN_FLAGS =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse |
    ImGuiWindowFlags_NoBackground;

// The toolkit puts a window that never comes to the front at the back of its stack when it is
// made, so the content area stays under everything.
constexpr ImGuiWindowFlags AREA_FLAGS = PLAIN_FLAGS | ImGuiWindowFlags_NoBringToFrontOnFocus;

// Layers hold drawing: the pointer passes through them to the content below, except where a
// layer is given an input area.
constexpr ImGuiWindowFlags INPUT_LAYER_FLAGS =
    PLAIN_FLAGS | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
constexpr ImGuiWindowFlags LAYER_FLAGS = INPUT_LAYER_FLAGS | ImGuiWindowFlags_NoInputs;

ImDrawList& begin_window(const char* name, const Rect& area, ImGuiWindowFlags flags) {
    ImGui::SetNextWindowPos(area.min());
    ImGui::SetNextWindowSize(ImVec2(area.width(), area.height()));
    ImGui::Begin(name, nullptr, flags);
    return *ImGui::GetWindowDrawList();
}

// A layer's window covers its input area when it has one, else the whole screen; its painter
// draws anywhere in the screen either way. Every layer is begun in every frame, in the order
// content, "menu", "fx", and put in front as it is begun, so they stay stacked in that order
// even after a click has brought the menu's window above the rest.
ImDrawList& layer(const char* name, const Rect& screen, const std::optional<Rect>& input) {
    ImDrawList& list = input ? begin_window(name, *input, INPUT_LAYER_FLAGS)
                             : begin_window(name, screen, LAYER_FLAGS);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::End();
    return list;
}

}  // namespace

Rect display_rect() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    return {viewport->Pos.x, viewport->Pos.y, viewport->Pos.x + viewport->Size.x,
            viewport->Pos.y + viewport->Size.y};
}

ScreenArea::ScreenArea(const FontBook& fonts, std::optional<Rect> menu_input)
    : screen_(display_rect()),
      main_(
          [&]() -> ImDrawList& {
              ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
              ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
              ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
              return begin_window("screen", screen_, AREA_FLAGS);
          }(),
          screen_, fonts),
      menu_(layer("menu", screen_, menu_input), screen_, fonts),
      fx_(layer("fx", screen_, std::nullopt), screen_, fonts) {}

ScreenArea::~ScreenArea() {
    ImGui::End();
    ImGui::PopStyleVar(3);
}

}  // namespace zv::ui
