#pragma once
// A file a tool search finds as a program.
#include <filesystem>
#include <string_view>

namespace zv::test {

// Writes `bytes` to `path` (creating parent folders) as a program: mode 0755 on Linux, where a
// symbolic link at `path` is replaced by the file, so that the file it points to stays as it
// was; a plain file on Windows, where a program is one by its name.
void write_executable(const std::filesystem::path& path, std::string_view bytes = "#!/bin/sh\n");

}  // namespace zv::test
