#include "support/program_permissions.h"

namespace zv::test {

// The runtime reports a file as writable unless it is read-only, and as executable by its
// ".exe" name, each for all three classes.
const std::filesystem::perms PROGRAM_PERMISSIONS = std::filesystem::perms(0777);

}  // namespace zv::test
