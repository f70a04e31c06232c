#include "support/folder_owner.h"

namespace zv::test {

// A folder of another user cannot be made from a test here: those cases are left out (false).
bool make_folder(const std::filesystem::path& folder, std::filesystem::perms mode, Owner owner) {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, mode);
    return owner == Owner::Me;
}

}  // namespace zv::test
