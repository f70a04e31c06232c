#include "platform/file_descriptor.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/windows/system_error_text.h"

namespace zv::platform {

void FileDescriptor::close() {
    if (handle_ != kNoHandle)
        CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, kNoHandle)));
}

Result<std::size_t> FileDescriptor::read_some(std::span<char> buffer) const {
    const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(handle, buffer.data(), wanted, &count, nullptr)) {
            // A pipe whose every writer has closed its end reports that as an error.
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
                return std::size_t{0};
            return Error{windows::system_error_text(error)};
        }
        // A writer may send an empty message into a pipe, which is no end of the stream; for a
        // file, nothing read is its end.
        if (count > 0 || wanted == 0 || GetFileType(handle) != FILE_TYPE_PIPE)
            return static_cast<std::size_t>(count);
    }
}

}  // namespace zv::platform
