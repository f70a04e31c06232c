/*
 * Waits on a process handle, which becomes signalled when the process ends; a wait that times out
 * gives false.
 */
#include "support/process_end.h"

#include <windows.h>

namespace zv::test {

bool process_ends_within(std::uint32_t pid, std::chrono::milliseconds limit) {
    // SYNCHRONIZE is the one right that waiting needs.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr)
        return true;  // gone already
    const bool ended =
        WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

}  // namespace zv::test
