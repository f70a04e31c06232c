#include "platform/file_lock.h"

#include <windows.h>

#include "platform/windows/system_error_text.h"

namespace zv::platform {
namespace {

// A byte-range lock on the file's first byte. Such a lock belongs to the handle that took it, so
// two owners in one process exclude each other, and the system drops it when that handle closes,
// also when the process dies. The byte need not exist: a lock may lie past the end of a file.
constexpr DWORD kLockedBytes = 1;

}  // namespace

// Every kind of sharing is allowed, so that opening never fails because another owner has the
// file open; no security attributes, so no child inherits the handle (and with it the lock).
// Deleting the file is allowed too: the file holds nothing.
Result<NativeHandle> FileLock::open_locked(const std::filesystem::path& path, Wait wait) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return windows::last_error();
    const DWORD flags =
        LOCKFILE_EXCLUSIVE_LOCK | (wait == Wait::Never ? LOCKFILE_FAIL_IMMEDIATELY : 0);
    OVERLAPPED at_start{};
    if (LockFileEx(file, flags, 0, kLockedBytes, 0, &at_start))
        return reinterpret_cast<NativeHandle>(file);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (error == ERROR_LOCK_VIOLATION)
        return kNoHandle;
    return Error{windows::system_error_text(error)};
}

// Closing the handle drops the lock too, but the system frees it then only when its resources
// allow; the explicit unlock lets a waiting owner in at once.
void FileLock::close_locked(NativeHandle handle) {
    const HANDLE file = reinterpret_cast<HANDLE>(handle);
    OVERLAPPED at_start{};
    UnlockFileEx(file, 0, kLockedBytes, 0, &at_start);
    CloseHandle(file);
}

}  // namespace zv::platform
