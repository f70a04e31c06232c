#include "platform/exit_watch.h"

#include <windows.h>

#include "platform/windows/system_error_text.h"

namespace zv::platform {

// The owner's handle keeps the child's process object, and with it its id, from going to another
// process; the handle opened here then keeps that object for the watch itself.
Result<ExitWatch> ExitWatch::of(const ChildProcess& child) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(child.pid()));
    if (process == nullptr)
        return windows::last_error();
    return ExitWatch(FileDescriptor(reinterpret_cast<NativeHandle>(process)));
}

Status ExitWatch::wait() const {
    if (WaitForSingleObject(reinterpret_cast<HANDLE>(process_.get()), INFINITE) != WAIT_OBJECT_0)
        return windows::last_error();
    return Ok{};
}

}  // namespace zv::platform
