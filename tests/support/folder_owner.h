#pragma once
// Folders as another user, or a careless one, may have left them where the program looks for its
// own, for the checks that must refuse them.
#include <filesystem>

namespace zv::test {

enum class Owner { Me, SomeoneElse };

// Makes `folder` (with missing parents) unless it exists, then gives it exactly `mode` and, for
// SomeoneElse, hands it to another user ("nobody", uid 65534, or 65533 for nobody itself). False
// when this process may not give it away: only root may, so callers skip those cases otherwise.
bool make_folder(const std::filesystem::path& folder, std::filesystem::perms mode, Owner owner);

}  // namespace zv::test
