#include "platform/running_mark.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace zv::platform {

// Not owned: only the name's existence says anything. A mutex of that name made first by another
// copy of the program is opened instead, which keeps it alive as long as either runs.
RunningMark::RunningMark(const std::string& name)
    : handle_(CreateMutexW(nullptr, FALSE, windows::wide_from_utf8("Local\\" + name).c_str())) {}

RunningMark::~RunningMark() {
    if (handle_ != nullptr)
        CloseHandle(handle_);
}

}  // namespace zv::platform
