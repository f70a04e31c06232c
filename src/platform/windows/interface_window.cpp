/*
 * Puts the calling thread into a COM apartment once and finds its main window by walking the
 * thread's top-level windows.
 */
#include "platform/windows/interface_window.h"

#include <objbase.h>

namespace zv::platform::windows {

void enter_apartment() {
    static const HRESULT entered =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    (void)entered;
}

HWND interface_window() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != nullptr)
                return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            // Ends the walk at the first match; EnumThreadWindows then returns FALSE too, which is
            // no failure here.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace zv::platform::windows
