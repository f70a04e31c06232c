#pragma once
// How std::filesystem reports a program the tools' installation wrote under its own name.
#include <filesystem>

namespace zv::test {

// 0755 on Linux; on Windows what the runtime makes of a program file that is not read-only.
extern const std::filesystem::perms PROGRAM_PERMISSIONS;

}  // namespace zv::test
