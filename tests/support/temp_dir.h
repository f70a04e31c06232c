#pragma once
// A fresh folder under the system temporary folder (or `base`), removed with everything in it at
// the end.
#include <filesystem>
#include <string_view>

namespace zv::test {

class TempDir {
public:
    explicit TempDir(std::string_view prefix = "zv-test");
    TempDir(std::string_view prefix, const std::filesystem::path& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const {
        return path_ / child;
    }

private:
    std::filesystem::path path_;
};

// Writes `bytes` to `path` (creating parent folders), replacing what was there.
void write_file(const std::filesystem::path& path, std::string_view bytes);
// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

}  // namespace zv::test
