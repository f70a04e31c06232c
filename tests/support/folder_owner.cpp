/*
 * Creates the folder, then sets its mode explicitly, since an existing folder keeps its old one,
 * and changes the owner last.
 */
#include "support/folder_owner.h"

#include <unistd.h>

namespace zv::test {

bool make_folder(const std::filesystem::path& folder, std::filesystem::perms mode, Owner owner) {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, mode);
    constexpr uid_t kNobody = 65534;
    return owner == Owner::Me || ::chown(folder.c_str(), kNobody, kNobody) == 0;
}

}  // namespace zv::test
