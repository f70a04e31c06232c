/*
 * Sets ImGui's mouse cursor: the hand for Hand, the text cursor for any other value.
 */
#include "ui/pointer_shape.h"

#include <imgui.h>

namespace zv::ui {

void request_pointer(PointerShape shape) {
    ImGui::SetMouseCursor(shape == PointerShape::Hand ? ImGuiMouseCursor_Hand
                                                      : ImGuiMouseCursor_TextInput);
}

}  // namespace zv::ui
