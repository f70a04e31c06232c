#pragma once
// The shapes the mouse pointer may take over an element; the request holds for the current frame
// only.

namespace zv::ui {

enum class PointerShape { Hand, Text };

// Interface thread, while the element under the pointer is drawn.
void request_pointer(PointerShape shape);

}  // namespace zv::ui
