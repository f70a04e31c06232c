#pragma once
// The system's own words for a file that does not exist, as the program passes them on.
#include <string>

namespace zv::test {

// strerror(ENOENT) on Linux; the message of ERROR_FILE_NOT_FOUND on Windows.
std::string missing_file_text();

}  // namespace zv::test
