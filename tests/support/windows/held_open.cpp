/*
 * Opens an existing file for reading with share mode 0, so that other attempts to open it fail
 * until this handle is closed.
 */
#include "support/held_open.h"

#include <windows.h>

namespace zv::test {

platform::FileDescriptor hold_open(const std::filesystem::path& file) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure by this value, not by null; the caller then gets a default
    // descriptor.
    if (handle == INVALID_HANDLE_VALUE)
        return platform::FileDescriptor();
    return platform::FileDescriptor(reinterpret_cast<platform::NativeHandle>(handle));
}

}  // namespace zv::test
