#include "platform/folder_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zv::platform::folder_check {
namespace {

std::string system_text(int error) {
    return std::system_category().message(error);
}

}  // namespace

// lstat, so that a link planted in the folder's place is seen as what it is. In the temporary
// folder the mode must be exactly 0700.
Result<Presence> inspect(const std::filesystem::path& folder, Privacy privacy) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return Presence::Missing;
        return Error{system_text(errno)};
    }
    if (S_ISLNK(status.st_mode))
        return Error{refusal("lien symbolique", folder)};
    if (!S_ISDIR(status.st_mode))
        return Error{system_text(ENOTDIR)};
    if (status.st_uid != ::geteuid())
        return Error{refusal("appartient à un autre utilisateur", folder)};
    const mode_t bits = status.st_mode & 07777;
    if ((bits & (S_IWGRP | S_IWOTH)) != 0)
        return Error{refusal("modifiable par d'autres", folder)};
    if (privacy == Privacy::OwnerOnly && bits != S_IRWXU)
        return Error{refusal("droits autres que 0700", folder)};
    return Presence::Present;
}

Status create_private(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return Error{system_text(errno)};
    return Ok{};
}

std::string missing_text() {
    return system_text(ENOENT);
}

}  // namespace zv::platform::folder_check
