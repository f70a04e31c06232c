/*
 * Tests whether a folder accepts new files by creating one there and closing it at once, which
 * deletes it, and tries again under a fresh name, up to 100 times, only while the name is taken.
 */
#include "platform/probe_file.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "platform/windows/system_error_text.h"

namespace zv::platform {

Status create_and_remove_probe_file(const std::filesystem::path& folder) {
    // Shared by all threads of the process, so that calls within the same clock tick still get
    // different names.
    static std::atomic<unsigned> count{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = L".zv-probe-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(count.fetch_add(1)) + L"-" +
                                  std::to_wstring(GetTickCount64());
        const std::filesystem::path probe = folder / name;
        // A new file only, never an existing one; gone with its handle even if this program
        // stops in between.
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return Ok{};
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return windows::last_error();
    }
    return windows::system_error(ERROR_FILE_EXISTS);
}

}  // namespace zv::platform
