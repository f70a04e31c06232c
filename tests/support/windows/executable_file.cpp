/*
 * Writes the bytes as a plain file, with no permission step, and joins folders into one text with
 * ";", the separator of PATH on Windows.
 */
#include "support/executable_file.h"

#include "support/temp_dir.h"

namespace zv::test {

void write_executable(const std::filesystem::path& path, std::string_view bytes) {
    write_file(path, bytes);
}

// Folders a and b give "a;b"; no folders give an empty text.
std::string path_variable(const std::vector<std::filesystem::path>& folders) {
    std::string value;
    for (const std::filesystem::path& folder : folders)
        value += (value.empty() ? "" : ";") + folder.string();
    return value;
}

}  // namespace zv::test
