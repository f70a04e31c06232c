#include "support/executable_file.h"

#include "support/temp_dir.h"

namespace zv::test {

namespace fs = std::filesystem;

void write_executable(const fs::path& path, std::string_view bytes) {
    // A link in its place is replaced, never written through: the test data homes link the
    // machine's own tools.
    if (fs::is_symlink(path))
        fs::remove(path);
    write_file(path, bytes);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

std::string path_variable(const std::vector<std::filesystem::path>& folders) {
    std::string value;
    for (const std::filesystem::path& folder : folders)
        value += (value.empty() ? "" : ":") + folder.string();
    return value;
}

}  // namespace zv::test
