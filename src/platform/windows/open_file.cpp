/*
 * Wraps one Win32 file handle for blocking reads and writes. The two factories open the file and
 * hand its handle to an OpenFile, whose read, write and seek calls then share the single file
 * position the system keeps for that handle. A failure is returned as the system's last error,
 * which has to be fetched before another API call can replace it.
 */
#include "platform/open_file.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/windows/system_error_text.h"

namespace zv::platform {
namespace {

using windows::last_error;

HANDLE as_handle(const FileDescriptor& owner) {
    return reinterpret_cast<HANDLE>(owner.get());
}

// Other programs (an antivirus, the file manager) may read the file meanwhile, and it may be
// renamed or deleted while open, as a download's partial file is.
constexpr DWORD kSharing = FILE_SHARE_READ | FILE_SHARE_DELETE;

}  // namespace

// A new file gets the folder's inherited rights, which is what "readable by everyone, writable
// by its owner" comes to here.
Result<OpenFile> OpenFile::create(const std::filesystem::path& path) {
    // CREATE_ALWAYS empties a file that already exists. Without FILE_SHARE_WRITE, nobody else can
    // open it for writing while this handle is open.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, kSharing, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return last_error();
    return OpenFile(reinterpret_cast<NativeHandle>(file));
}

Result<OpenFile> OpenFile::open_for_reading(const std::filesystem::path& path) {
    // Write sharing is added because a file somebody still holds open for writing opens only for
    // readers that allow it.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, kSharing | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return last_error();
    return OpenFile(reinterpret_cast<NativeHandle>(file));
}

Status OpenFile::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile counts in a DWORD, so longer text goes in pieces of at most 1 GiB: 2.5 GiB is
        // asked for as 1, 1 and 0.5.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(as_handle(handle_), bytes.data(), piece, &written, nullptr))
            return last_error();
        bytes.remove_prefix(written);
    }
    return Ok{};
}

Result<std::size_t> OpenFile::read_some(std::span<char> buffer) {
    // A larger buffer is filled only in part, so callers loop until the count is 0, the end of the
    // file.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    DWORD count = 0;
    if (!ReadFile(as_handle(handle_), buffer.data(), wanted, &count, nullptr)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            return std::size_t{0};
        return last_error();
    }
    return static_cast<std::size_t>(count);
}

Result<std::int64_t> OpenFile::seek(std::int64_t offset, SeekFrom from) {
    const DWORD method = from == SeekFrom::Start     ? FILE_BEGIN
                         : from == SeekFrom::Current ? FILE_CURRENT
                                                     : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(as_handle(handle_), distance, &position, method))
        return last_error();
    return static_cast<std::int64_t>(position.QuadPart);
}

Status OpenFile::close() {
    // The handle is released first, so handle_ no longer owns it even when closing fails.
    if (!CloseHandle(reinterpret_cast<HANDLE>(handle_.release())))
        return last_error();
    return Ok{};
}

}  // namespace zv::platform
