#pragma once
// The light look, whatever the desktop's dark-mode setting.
#include <imgui.h>

namespace zv::app {

// The toolkit's light preset with these replaced: text black, window, panel and text-field
// backgrounds white, selection background black. The toolkit keeps one style for every mode.
//
// Two values of the look are not style settings in this toolkit: selected text in white and a
// 2-pixel text cursor. The link field draws those itself (ui/palette.h: Paper over Ink).
void apply_style(ImGuiStyle& style);

}  // namespace zv::app
