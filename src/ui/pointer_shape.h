#pragma once
// Pointer shapes an element may ask for; the request holds for the current frame only.

namespace zv::ui {

enum class Pointer { Hand, Text };

void request_pointer(Pointer pointer);

}  // namespace zv::ui
