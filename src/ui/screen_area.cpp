#include "ui/screen_area.h"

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

// Layers hold drawing only: the pointer passes through them to the content below, and as they
// never take the focus they keep the order in which they were made.
constexpr ImGuiWindowFlags LAYER_FLAGS = PLAIN_FLAGS | ImGuiWindowFlags_NoInputs |
                                         ImGuiWindowFlags_NoFocusOnAppearing |
                                         ImGuiWindowFlags_NoNav;

Rect display_rect() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    return {viewport->Pos.x, viewport->Pos.y, viewport->Pos.x + viewport->Size.x,
            viewport->Pos.y + viewport->Size.y};
}

// Every layer is begun in every frame, in this order, so the toolkit keeps them stacked
// content, "menu", "fx" from the first frame on.
ImDrawList& begin_window(const char* name, const Rect& screen, ImGuiWindowFlags flags) {
    ImGui::SetNextWindowPos(screen.min());
    ImGui::SetNextWindowSize(ImVec2(screen.width(), screen.height()));
    ImGui::Begin(name, nullptr, flags);
    return *ImGui::GetWindowDrawList();
}

ImDrawList& layer(const char* name, const Rect& screen) {
    ImDrawList& list = begin_window(name, screen, LAYER_FLAGS);
    ImGui::End();
    return list;
}

}  // namespace

ScreenArea::ScreenArea(const FontBook& fonts)
    : screen_(display_rect()),
      main_(
          [&]() -> ImDrawList& {
              ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
              ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
              ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
              return begin_window("screen", screen_, AREA_FLAGS);
          }(),
          screen_, fonts),
      menu_(layer("menu", screen_), screen_, fonts),
      fx_(layer("fx", screen_), screen_, fonts) {}

ScreenArea::~ScreenArea() {
    ImGui::End();
    ImGui::PopStyleVar(3);
}

}  // namespace zv::ui
