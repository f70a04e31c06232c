#pragma once
// A file a tool search finds as a program.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zv::test {

// Writes `bytes` to `path` (creating parent folders) as a program: mode 0755 on Linux, where a
// symbolic link at `path` is replaced by the file, so that the file it points to stays as it
// was; a plain file on Windows, where a program is one by its name.
void write_executable(const std::filesystem::path& path, std::string_view bytes = "#!/bin/sh\n");

// A value of PATH that holds `folders` in order, joined as this system joins them.
std::string path_variable(const std::vector<std::filesystem::path>& folders);

}  // namespace zv::test
