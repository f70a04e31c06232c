#include "support/folder_owner.h"

#include <unistd.h>

namespace zv::test {

bool make_folder(const std::filesystem::path& folder, std::filesystem::perms mode, Owner owner) {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, mode);
    if (owner == Owner::Me)
        return true;
    // Someone else even when the test itself runs as nobody.
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    return ::chown(folder.c_str(), other, other) == 0;
}

}  // namespace zv::test
