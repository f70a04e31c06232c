#include "support/fake_tool.h"

#include "support/temp_dir.h"

namespace zv::test {

void write_executable(const std::filesystem::path& path, std::string_view bytes) {
    write_file(path, bytes);
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace zv::test
