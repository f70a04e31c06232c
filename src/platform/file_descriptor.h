#pragma once
// One open pipe end or file with one owner: closed when its owner goes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "platform/result.h"

namespace zv::platform {

// A descriptor or handle exactly as the system gives it, in an integer wide enough for either
// kind. -1 is never a usable one (it is no descriptor, and the value of an invalid handle).
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(NativeHandle handle) : handle_(handle) {}
    FileDescriptor(FileDescriptor&& other) noexcept : handle_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = other.release();
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    bool valid() const { return handle_ != kNoHandle; }
    NativeHandle get() const { return handle_; }
    NativeHandle release() { return std::exchange(handle_, kNoHandle); }
    // Closes now; a failure to close is ignored (see OpenFile::close for a file whose close
    // matters).
    void close();

    // Blocks until some bytes arrive and returns how many were stored in `buffer`; 0 means the
    // end of the stream (for a pipe: every writer has closed its end). An interrupted read is
    // retried; any other failure is the OS error text.
    Result<std::size_t> read_some(std::span<char> buffer) const;

  private:
    NativeHandle handle_ = kNoHandle;
};

}  // namespace zv::platform
