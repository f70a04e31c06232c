/*
 * Puts files in place by renaming within a volume or by copying into a new file, and tells whether
 * two paths share a volume. A refused rename is sorted into a taken name, another volume or a
 * plain failure, so that a caller can choose what to do next. A copy reports success only after
 * its data is flushed; when it fails or is cancelled midway, the partial target is closed and then
 * deleted.
 */
#include "platform/file_placement.h"

#include <windows.h>

#include <vector>

#include "platform/file_descriptor.h"
#include "platform/windows/system_error_text.h"

namespace zv::platform {
namespace {

using windows::system_error_text;

// The system has two codes for a full disk; both become DiskFull, and the original code and its
// text are kept either way.
Copying copy_failure(DWORD code) {
    const bool full = code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL;
    return {full ? CopyResult::DiskFull : CopyResult::Failed, system_error_text(code),
            std::error_code(static_cast<int>(code), std::system_category())};
}

HANDLE as_handle(const FileDescriptor& owner) {
    return reinterpret_cast<HANDLE>(owner.get());
}

Copying copy_blocks(HANDLE from, HANDLE to, const std::function<bool()>& cancelled) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        // Asked before each block of at most 1 MiB, also before the read that finds the end: a
        // file of 2.5 MiB asks four times. An empty function means the copy cannot be cancelled.
        if (cancelled && cancelled())
            return {CopyResult::Cancelled, {}};
        DWORD count = 0;
        if (!ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr))
            return copy_failure(GetLastError());
        if (count == 0)
            break;
        DWORD written = 0;
        // Advances by what was really written, so a short write goes on from the right byte.
        for (DWORD done = 0; done < count; done += written) {
            if (!WriteFile(to, buffer.data() + done, count - done, &written, nullptr))
                return copy_failure(GetLastError());
        }
    }
    // A file that is not on the disk yet is not whole: the rename that follows would otherwise
    // be able to outlive the data after a power cut.
    if (!FlushFileBuffers(to))
        return copy_failure(GetLastError());
    return {CopyResult::Copied, {}};
}

bool volume_serial(const std::filesystem::path& path, DWORD& serial) {
    // No access rights are needed to read the serial number, and the backup flag lets a folder be
    // opened as well as a file.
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
    return {RenameResult::Failed, system_error_text(code),
            std::error_code(static_cast<int>(code), std::system_category())};
}

// An empty code means success. Another volume is an error here too, since copying is not allowed.
std::error_code rename_replacing(const std::filesystem::path& source,
                                 const std::filesystem::path& target) {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return {};
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

Copying copy_to_new_file(const std::filesystem::path& source, const std::filesystem::path& target,
                         const std::function<bool()>& cancelled) {
    // Writers are not let in while the source is open, so its content cannot change during the
    // copy; a source already open for writing fails here.
    FileDescriptor from(reinterpret_cast<NativeHandle>(
        CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)));
    if (!from.valid())
        return copy_failure(GetLastError());
    Copying copied;
    {
        // CREATE_NEW never opens an existing file; the new one gets the folder's inherited rights.
        FileDescriptor to(reinterpret_cast<NativeHandle>(
            CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr)));
        if (!to.valid())
            return copy_failure(GetLastError());
        copied = copy_blocks(as_handle(from), as_handle(to), cancelled);
    }
    // A target that already existed never gets here, because CREATE_NEW failed above. The inner
    // block must have ended first: its handle shares nothing, so the delete would be refused while
    // it was open.
    if (copied.result != CopyResult::Copied)
        DeleteFileW(target.c_str());
    return copied;
}

bool on_same_volume(const std::filesystem::path& a, const std::filesystem::path& b) {
    DWORD first = 0;
    DWORD second = 0;
    // A path that cannot be opened, such as one not made yet, gives false just as a different
    // volume does.
    return volume_serial(a, first) && volume_serial(b, second) && first == second;
}

}  // namespace zv::platform
