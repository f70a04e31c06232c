#include "platform/file_placement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "platform/file_descriptor.h"

namespace zv::platform {
namespace {

std::string os_text(int code) {
    return std::system_category().message(code);
}

Renaming renamed_or(int code) {
    if (code == 0)
        return {RenameResult::Renamed, {}};
    if (code == EEXIST || code == ENOTEMPTY)
        return {RenameResult::NameTaken, {}};
    if (code == EXDEV)
        return {RenameResult::OtherVolume, {}};
    return {RenameResult::Failed, os_text(code), std::error_code(code, std::system_category())};
}

// For file systems that know no hard links either (FAT and the like): the name is claimed with
// an exclusive create first, and the rename then replaces only that claim of ours.
Renaming claim_then_rename(const std::filesystem::path& source,
                           const std::filesystem::path& target) {
    const int claim = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0)
        return renamed_or(errno);
    ::close(claim);
    if (::rename(source.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(target.c_str());
        return renamed_or(code);
    }
    return {RenameResult::Renamed, {}};
}

bool refusing_rename_unsupported(int code) {
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP;
}

bool links_unsupported(int code) {
    return code == EPERM || code == EOPNOTSUPP || code == ENOSYS;
}

// 0, or the error code of the write that failed.
int write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

Copying copy_failure(int code) {
    const bool full = code == ENOSPC || code == EDQUOT;
    return {full ? CopyResult::DiskFull : CopyResult::Failed, os_text(code),
            std::error_code(code, std::system_category())};
}

Copying copy_blocks(int from, int to, const std::function<bool()>& cancelled) {
    std::array<char, 1 << 20> buffer;
    for (;;) {
        if (cancelled && cancelled())
            return {CopyResult::Cancelled, {}};
        const ssize_t count = ::read(from, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return copy_failure(errno);
        }
        if (count == 0)
            break;
        if (const int code = write_all(to, buffer.data(), static_cast<std::size_t>(count)))
            return copy_failure(code);
    }
    // A file that is not on the disk yet is not whole: the rename that follows would otherwise
    // be able to outlive the data after a power cut.
    if (::fsync(to) != 0)
        return copy_failure(errno);
    return {CopyResult::Copied, {}};
}

}  // namespace

Renaming rename_without_replacing(const std::filesystem::path& source,
                                  const std::filesystem::path& target) {
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return {RenameResult::Renamed, {}};
    const int code = errno;
    if (!refusing_rename_unsupported(code))
        return renamed_or(code);
    // Without an atomic refusing rename, a hard link refuses an existing name as well, and the
    // source's name goes only once the target's is made.
    if (::link(source.c_str(), target.c_str()) == 0) {
        ::unlink(source.c_str());
        return {RenameResult::Renamed, {}};
    }
    if (const int link_code = errno; !links_unsupported(link_code))
        return renamed_or(link_code);
    return claim_then_rename(source, target);
}

std::error_code rename_replacing(const std::filesystem::path& source,
                                 const std::filesystem::path& target) {
    if (::rename(source.c_str(), target.c_str()) == 0)
        return {};
    return std::error_code(errno, std::system_category());
}

Copying copy_to_new_file(const std::filesystem::path& source, const std::filesystem::path& target,
                         const std::function<bool()>& cancelled) {
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from.valid())
        return copy_failure(errno);
    // The mode a program's new file gets, the user's umask applied.
    const int to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (to < 0)
        return copy_failure(errno);
    Copying copied = copy_blocks(static_cast<int>(from.get()), to, cancelled);
    // A failed close may be the first news of a write that did not reach the disk.
    if (::close(to) != 0 && copied.result == CopyResult::Copied)
        copied = copy_failure(errno);
    if (copied.result != CopyResult::Copied)
        ::unlink(target.c_str());
    return copied;
}

bool on_same_volume(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

}  // namespace zv::platform
