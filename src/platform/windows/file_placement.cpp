#include "platform/file_placement.h"

#include <windows.h>

#include "platform/windows/system_error_text.h"

namespace zv::platform {
namespace {

using windows::system_error_text;

DWORD CALLBACK ask_cancel(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD,
                          HANDLE, HANDLE, LPVOID data) {
    const auto* cancelled = static_cast<const std::function<bool()>*>(data);
    return *cancelled && (*cancelled)() ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

Copying copy_failure(DWORD code) {
    if (code == ERROR_REQUEST_ABORTED)
        return {CopyResult::Cancelled, {}};
    const bool full = code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
    return {full ? CopyResult::DiskFull : CopyResult::Failed, system_error_text(code)};
}

// The written data on the disk before the copy counts as whole: the rename that follows would
// otherwise be able to outlive the data after a power cut.
DWORD flush_to_disk(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    const DWORD code = FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    return code;
}

bool volume_serial(const std::filesystem::path& path, DWORD& serial) {
    HANDLE entry =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(entry, &information) != 0;
    CloseHandle(entry);
    serial = information.dwVolumeSerialNumber;
    return known;
}

}  // namespace

// Without MOVEFILE_REPLACE_EXISTING the system refuses an existing name, and without
// MOVEFILE_COPY_ALLOWED it refuses another volume instead of copying.
Renaming rename_without_replacing(const std::filesystem::path& source,
                                  const std::filesystem::path& target) {
    if (MoveFileExW(source.c_str(), target.c_str(), 0))
        return {RenameResult::Renamed, {}};
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        return {RenameResult::NameTaken, {}};
    if (code == ERROR_NOT_SAME_DEVICE)
        return {RenameResult::OtherVolume, {}};
    return {RenameResult::Failed, system_error_text(code)};
}

Copying copy_to_new_file(const std::filesystem::path& source, const std::filesystem::path& target,
                         const std::function<bool()>& cancelled) {
    auto ask = cancelled;
    if (!CopyFileExW(source.c_str(), target.c_str(), ask_cancel, &ask, nullptr,
                     COPY_FILE_FAIL_IF_EXISTS)) {
        const DWORD code = GetLastError();
        // An existing target is not ours to remove.
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)
            DeleteFileW(target.c_str());
        return copy_failure(code);
    }
    if (const DWORD code = flush_to_disk(target); code != ERROR_SUCCESS) {
        DeleteFileW(target.c_str());
        return copy_failure(code);
    }
    return {CopyResult::Copied, {}};
}

bool on_same_volume(const std::filesystem::path& a, const std::filesystem::path& b) {
    DWORD first = 0;
    DWORD second = 0;
    return volume_serial(a, first) && volume_serial(b, second) && first == second;
}

}  // namespace zv::platform
