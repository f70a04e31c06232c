#include "support/executable_file.h"

#include "support/temp_dir.h"

namespace zv::test {

void write_executable(const std::filesystem::path& path, std::string_view bytes) {
    write_file(path, bytes);
}

}  // namespace zv::test
