#pragma once
// The progress on a window's taskbar button, through the shell's ITaskbarList3. Interface thread,
// in the apartment the list was made in.
#include <windows.h>

#include <shobjidl.h>

#include "platform/window_signals.h"

namespace zv::platform::windows {

// Shows `progress` on the button of `window` through `list`: no progress, the moving bar of
// unknown progress, the bar at progress.permille / 1000, or the whole bar in the failure colour.
// Returns the first failure the list reported, S_OK when all went through.
HRESULT show_on_button(ITaskbarList3& list, HWND window, const ButtonProgress& progress);

}  // namespace zv::platform::windows
