#pragma once
// Archives made for a test by make_archive.py (see there for the entry and option syntax).
#include <filesystem>
#include <string>
#include <vector>

namespace zv::test {

// Writes the archive `out` in `format` ("zip" or "tar.xz"); throws when the script fails.
void make_archive(const std::filesystem::path& out, const std::string& format,
                  const std::vector<std::string>& arguments);

}  // namespace zv::test
