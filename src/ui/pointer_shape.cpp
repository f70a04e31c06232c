#include "ui/pointer_shape.h"

#include <imgui.h>

namespace zv::ui {

void request_pointer(Pointer pointer) {
    ImGui::SetMouseCursor(pointer == Pointer::Hand ? ImGuiMouseCursor_Hand
                                                   : ImGuiMouseCursor_TextInput);
}

}  // namespace zv::ui
