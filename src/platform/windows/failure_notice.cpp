#include "platform/failure_notice.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace zv::platform {

// No owner window: the box is a top-level window of its own, brought to the front since the
// program that started it has nothing else on screen.
void show_failure_notice(const std::string& title, const std::string& text) {
    MessageBoxW(nullptr, windows::wide_from_utf8(text).c_str(),
                windows::wide_from_utf8(title).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace zv::platform
