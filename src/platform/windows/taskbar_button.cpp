/*
 * Puts progress on a window's taskbar button and remembers the last one so that a new button can
 * show it again. TaskbarProgress makes its list at the first show, and show_on_button turns each
 * state into calls on that list. Without a list or a window the progress is still kept, but
 * nothing is drawn.
 */
#include "platform/windows/taskbar_button.h"

#include <objbase.h>

#include <algorithm>

#include "platform/windows/interface_window.h"

namespace zv::platform::windows {

HRESULT show_on_button(ITaskbarList3& list, HWND window, const ButtonProgress& progress) {
    constexpr ULONGLONG WHOLE = 1000;
    switch (progress.state) {
        case ButtonState::None:
            return list.SetProgressState(window, TBPF_NOPROGRESS);
        case ButtonState::Indeterminate:
            return list.SetProgressState(window, TBPF_INDETERMINATE);
        case ButtonState::Normal: {
            // The state first: from the moving bar a value alone would not bring the plain one
            // back.
            const HRESULT state = list.SetProgressState(window, TBPF_NORMAL);
            // Clamped before the cast, since a negative number would become a huge unsigned one.
            const auto done = static_cast<ULONGLONG>(std::clamp(progress.permille, 0, 1000));
            const HRESULT value = list.SetProgressValue(window, done, WHOLE);
            return FAILED(state) ? state : value;
        }
        case ButtonState::Error: {
            // The bar is filled to 1000 of 1000, whatever progress.permille says, and the state is
            // still set when this call fails.
            const HRESULT value = list.SetProgressValue(window, WHOLE, WHOLE);
            const HRESULT state = list.SetProgressState(window, TBPF_ERROR);
            return FAILED(value) ? value : state;
        }
    }
    return E_INVALIDARG;
}

ITaskbarList3* make_shell_list() {
    enter_apartment();
    ITaskbarList3* list = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ITaskbarList3, reinterpret_cast<void**>(&list))))
        return nullptr;
    // The shell requires HrInit before any other method; on failure the reference just obtained is
    // given back here.
    if (FAILED(list->HrInit())) {
        list->Release();
        return nullptr;
    }
    return list;
}

// made_ is set even when make_ gives null, so later calls to show do not try again; only
// button_made_anew does.
void TaskbarProgress::make_list() {
    list_.reset();
    *list_.out() = make_();
    made_ = true;
}

void TaskbarProgress::show(HWND window, const ButtonProgress& progress) {
    shown_ = progress;
    if (!made_)
        make_list();
    if (list_.get() != nullptr && window != nullptr)
        (void)show_on_button(*list_.get(), window, progress);
}

void TaskbarProgress::button_made_anew(HWND window) {
    // Before any progress the new button is as it should be, blank.
    if (!made_)
        return;
    // The list is replaced even when the kept state is None, so the next show already speaks to
    // the new taskbar.
    make_list();
    if (list_.get() != nullptr && window != nullptr && shown_.state != ButtonState::None)
        (void)show_on_button(*list_.get(), window, shown_);
}

}  // namespace zv::platform::windows
