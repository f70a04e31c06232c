#include "platform/window_signals.h"

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include "platform/windows/com_pointer.h"
#include "platform/windows/interface_window.h"
#include "platform/windows/taskbar_button.h"

namespace zv::platform {

// The shell's taskbar list, made at the first progress: by then the taskbar has long made the
// window's button, which the list can only change once it exists. Without a taskbar (a shell
// that has none, Windows Server Core) nothing is shown.
struct WindowSignals::State {
    windows::ComPointer<ITaskbarList3> list;
    bool made = false;
};

WindowSignals::WindowSignals() : state_(std::make_unique<State>()) {}

WindowSignals::~WindowSignals() = default;

void WindowSignals::show_progress(const ButtonProgress& progress) {
    if (!state_->made) {
        state_->made = true;
        windows::enter_apartment();
        if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_ITaskbarList3, state_->list.out_void())) &&
            FAILED(state_->list->HrInit())) {
            state_->list.reset();
        }
    }
    const HWND window = windows::interface_window();
    if (state_->list.get() != nullptr && window != nullptr)
        (void)windows::show_on_button(*state_->list.get(), window, progress);
}

void WindowSignals::mark_urgent(bool /*urgent*/) {}

}  // namespace zv::platform
