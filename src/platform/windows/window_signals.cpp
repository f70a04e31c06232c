#include "platform/window_signals.h"

#include <windows.h>

#include <commctrl.h>

#include "platform/windows/interface_window.h"
#include "platform/windows/taskbar_button.h"

namespace zv::platform {

namespace {

// What the window's subclass hears for: the taskbar's word that it made the button anew, which
// the toolkit's own procedure does not know.
struct Taskbar {
    windows::TaskbarProgress progress;
    UINT button_created = RegisterWindowMessageW(L"TaskbarButtonCreated");
};

constexpr UINT_PTR SUBCLASS_ID = 1;

LRESULT CALLBACK hear_taskbar(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR /*id*/,
                              DWORD_PTR data) {
    auto& taskbar = *reinterpret_cast<Taskbar*>(data);
    if (message == taskbar.button_created && message != 0)
        taskbar.progress.button_made_anew(window);
    return DefSubclassProc(window, message, w, l);
}

}  // namespace

// The subclass goes on the window at the first progress.
struct WindowSignals::State {
    Taskbar taskbar;
    HWND heard = nullptr;  // the window the subclass is on
};

WindowSignals::WindowSignals() : state_(std::make_unique<State>()) {}

WindowSignals::~WindowSignals() {
    if (state_->heard != nullptr && IsWindow(state_->heard))
        RemoveWindowSubclass(state_->heard, hear_taskbar, SUBCLASS_ID);
}

void WindowSignals::show_progress(const ButtonProgress& progress) {
    const HWND window = windows::interface_window();
    if (window != nullptr && window != state_->heard &&
        SetWindowSubclass(window, hear_taskbar, SUBCLASS_ID,
                          reinterpret_cast<DWORD_PTR>(&state_->taskbar)) != FALSE) {
        if (state_->heard != nullptr && IsWindow(state_->heard))
            RemoveWindowSubclass(state_->heard, hear_taskbar, SUBCLASS_ID);
        state_->heard = window;
    }
    state_->taskbar.progress.show(window, progress);
}

void WindowSignals::mark_urgent(bool /*urgent*/) {}

}  // namespace zv::platform
