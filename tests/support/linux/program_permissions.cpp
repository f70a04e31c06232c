/*
 * Permissions for test programs: all may run them, the owner may write.
 */
#include "support/program_permissions.h"

namespace zv::test {

const std::filesystem::perms PROGRAM_PERMISSIONS = std::filesystem::perms(0755);

}  // namespace zv::test
