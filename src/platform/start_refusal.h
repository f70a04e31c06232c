#pragma once
// Tests only: what lets a test see a program refused at its start, as an antivirus or the
// system's application control refuses one, without either being there. Each system's
// ChildProcess::start asks refused_start_code first.
#include <filesystem>

namespace zv::platform {

// Any thread. The next `times` starts of a program whose file name is `file_name` fail with the
// system's error `code` (a Windows error code on Windows, an errno value on Linux), as when the
// system refused them. A later call replaces the earlier one; `times` 0 removes it.
void refuse_process_starts_for_tests(const std::filesystem::path& file_name, int code, int times);

// The code to refuse the start of `program` with, counting the start; 0 to start it.
int refused_start_code(const std::filesystem::path& program);

}  // namespace zv::platform
