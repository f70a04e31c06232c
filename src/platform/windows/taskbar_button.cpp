#include "platform/windows/taskbar_button.h"

#include <algorithm>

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
            const auto done = static_cast<ULONGLONG>(std::clamp(progress.permille, 0, 1000));
            const HRESULT value = list.SetProgressValue(window, done, WHOLE);
            return FAILED(state) ? state : value;
        }
        case ButtonState::Error: {
            const HRESULT value = list.SetProgressValue(window, WHOLE, WHOLE);
            const HRESULT state = list.SetProgressState(window, TBPF_ERROR);
            return FAILED(value) ? value : state;
        }
    }
    return E_INVALIDARG;
}

}  // namespace zv::platform::windows
