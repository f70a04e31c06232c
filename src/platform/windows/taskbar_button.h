#pragma once
// The progress on a window's taskbar button, through the shell's ITaskbarList3. Interface thread,
// in the apartment the list was made in.
#include <windows.h>

#include <shobjidl.h>

#include <functional>

#include "platform/window_signals.h"
#include "platform/windows/com_pointer.h"

namespace zv::platform::windows {

// Shows `progress` on the button of `window` through `list`: no progress, the moving bar of
// unknown progress, the bar at progress.permille / 1000, or the whole bar in the failure colour.
// Returns the first failure the list reported, S_OK when all went through.
HRESULT show_on_button(ITaskbarList3& list, HWND window, const ButtonProgress& progress);

// The shell's taskbar list, set up; null without a taskbar (a shell that has none, Windows Server
// Core). The caller owns the reference.
ITaskbarList3* make_shell_list();

// The progress a window's button shows, kept so that it can be shown again: when Explorer starts
// anew (after a crash, or restarted by the user or an update) it makes every button anew, blank,
// and sends each window the registered message "TaskbarButtonCreated". The list is made at the
// first progress, when the taskbar has long made the button, and made again with the button,
// since the old one may speak for the taskbar that is gone.
class TaskbarProgress {
  public:
    // `make` gives a new list with its reference, or null; the shell's by default.
    explicit TaskbarProgress(std::function<ITaskbarList3*()> make = make_shell_list)
        : make_(std::move(make)) {}

    // Shows `progress` on the button of `window` and keeps it.
    void show(HWND window, const ButtonProgress& progress);
    // The taskbar made the button of `window` anew: the kept progress goes on it once more.
    void button_made_anew(HWND window);

  private:
    void make_list();

    std::function<ITaskbarList3*()> make_;
    ComPointer<ITaskbarList3> list_;
    bool made_ = false;
    ButtonProgress shown_;
};

}  // namespace zv::platform::windows
