#pragma once
// One open file with one owner, for data that streams through in pieces (a download, an entry
// of an archive). Errors carry the operating system's text alone, as the job shows it. Paths are
// handed to the system in its own encoding, so any name the file system holds can be opened.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/result.h"

namespace zv::platform {

enum class SeekFrom { Start, Current, End };

class OpenFile {
  public:
    // Creates the file or truncates it (readable by everyone, writable by its owner, as far as
    // the system has such rights), for writing.
    static Result<OpenFile> create(const std::filesystem::path& path);
    // Opens an existing file for reading.
    static Result<OpenFile> open_for_reading(const std::filesystem::path& path);

    // Writes every byte, going on after interrupted and partial writes.
    Status write_all(std::string_view bytes);
    // Reads up to `buffer.size()` bytes; 0 means the end of the file.
    Result<std::size_t> read_some(std::span<char> buffer);
    // Moves the position for the next read or write; the new position from the file's start.
    Result<std::int64_t> seek(std::int64_t offset, SeekFrom from);
    // Closes now, so that a failed close (a delayed write error) can be reported.
    Status close();

  private:
    explicit OpenFile(NativeHandle handle) : handle_(handle) {}
    FileDescriptor handle_;  // closed, errors ignored, when the file goes without close()
};

}  // namespace zv::platform
