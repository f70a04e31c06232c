/*
 * Moves one locked handle from owner to owner, with kNoHandle for an owner of nothing. Acquiring
 * wraps the handle from open_locked; moving and releasing take it out by exchange, so that
 * close_locked gets it once.
 */
#include "platform/file_lock.h"

#include <utility>

// Ownership of a lock, the same on every system; how a file is locked is the system's.
namespace zv::platform {

Result<FileLock> FileLock::acquire(const std::filesystem::path& path) {
    auto handle = open_locked(path, Wait::UntilFree);
    if (!handle)
        return handle.failure();
    return FileLock(handle.value());
}

Result<std::optional<FileLock>> FileLock::try_acquire(const std::filesystem::path& path) {
    auto handle = open_locked(path, Wait::Never);
    if (!handle)
        return handle.failure();
    if (handle.value() == kNoHandle)
        return std::optional<FileLock>();
    return std::optional<FileLock>(FileLock(handle.value()));
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is given up first; overwriting its handle would leave the file
        // locked with no owner.
        release();
        handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() {
    if (handle_ != kNoHandle)
        close_locked(std::exchange(handle_, kNoHandle));
}

}  // namespace zv::platform
