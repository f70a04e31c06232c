#pragma once
// An advisory lock on a file, with one owner: held from acquisition until its owner releases it or
// goes, and released by the system when the process dies, however it dies. Windows of this
// program running at the same time use such locks to take turns on the files they share. Two
// owners exclude each other whether they live in two processes or in one (two jobs of a test).
//
// Advisory: only code that asks for the lock is held back. The lock file itself stays on disk;
// it holds nothing.
#include <filesystem>
#include <optional>

#include "platform/file_descriptor.h"
#include "platform/result.h"

namespace zv::platform {

class FileLock {
  public:
    // Any thread. Opens `path`, creating it when missing (its folder must exist), and takes the
    // exclusive lock, waiting as long as another owner holds it. The error is the OS error text
    // (the file cannot be made or opened).
    static Result<FileLock> acquire(const std::filesystem::path& path);
    // Any thread. As acquire, but returns nothing at once when another owner holds the lock.
    static Result<std::optional<FileLock>> try_acquire(const std::filesystem::path& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();  // releases

    // Releases now; the object is empty afterwards. Also what moving from it leaves behind.
    void release();

  private:
    // The system's half (its file_lock.cpp): opens `path` as acquire does and takes the lock,
    // waiting for it or not; kNoHandle when not waiting and another owner holds it. Then, giving
    // the lock up and closing the file.
    enum class Wait { UntilFree, Never };
    static Result<NativeHandle> open_locked(const std::filesystem::path& path, Wait wait);
    static void close_locked(NativeHandle handle);

    explicit FileLock(NativeHandle handle) : handle_(handle) {}
    NativeHandle handle_ = kNoHandle;  // the locked file's descriptor or handle
};

}  // namespace zv::platform
