#pragma once
// Files that stand in for installed tools where only their presence is looked at.
#include <filesystem>
#include <string_view>

namespace zv::test {

// Writes `bytes` to `path` (creating parent folders) with mode 0755.
void write_executable(const std::filesystem::path& path, std::string_view bytes = "#!/bin/sh\n");

}  // namespace zv::test
