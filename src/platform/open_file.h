#pragma once
// One open file with one owner, for data that streams through in pieces (a download, an entry
// of an archive). Errors carry the operating system's text alone, as the job shows it.
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace zv::platform {

class OpenFile {
  public:
    // Creates the file or truncates it (mode 0644 before the umask), for writing.
    static Result<OpenFile> create(const std::filesystem::path& path);
    // Opens an existing file for reading.
    static Result<OpenFile> open_for_reading(const std::filesystem::path& path);

    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    ~OpenFile();

    // Writes every byte, going on after interrupted and partial writes.
    Status write_all(std::string_view bytes);
    // Closes now, so that a failed close (a delayed write error) can be reported.
    Status close();
    // The descriptor, for readers that take one; stays owned by this object.
    int descriptor() const { return fd_; }

  private:
    explicit OpenFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace zv::platform
