#pragma once
// The targets that read files (the settings, the update record, an archive) get them from a
// folder of their own, made once per process under the system temporary folder and pointed at
// by XDG_DATA_HOME, so the program's data folder lies inside it.
#include <filesystem>
#include <string_view>

namespace zv::fuzz {

// The folder, created on the first call and removed when the fuzzer exits.
const std::filesystem::path& fuzz_folder();

// Writes `bytes` to `path`, replacing what was there; aborts when that fails, since a target
// that cannot write its input would only test nothing.
void write_input(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zv::fuzz
