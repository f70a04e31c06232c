#pragma once
// One open file descriptor with one owner: closed when its owner goes.
#include <cstddef>
#include <span>

#include "platform/result.h"

namespace zv::platform {

class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release();
    void close();

    // Blocks until some bytes arrive and returns how many were stored in `buffer`; 0 means the
    // end of the stream. An interrupted read is retried; any other failure is the OS error text.
    Result<std::size_t> read_some(std::span<char> buffer) const;

  private:
    int fd_ = -1;
};

}  // namespace zv::platform
