#pragma once
// Paths as text: the program's texts are UTF-8 everywhere, and a path becomes text, or text a
// path, only through these two functions, which convert once at the platform's boundary. Pure;
// any thread.
#include <filesystem>
#include <string>
#include <string_view>

namespace zv::platform {

// The path's display form. Where the system stores names as UTF-16, it is converted to UTF-8
// with U+FFFD for each code unit that forms no character (an unpaired surrogate); where it
// stores bytes, the bytes come back unchanged, and whoever shows them decides about invalid ones.
std::string path_text(const std::filesystem::path& path);

// The path that `utf8` names. Invalid UTF-8 becomes U+FFFD where names are UTF-16.
std::filesystem::path path_from_text(std::string_view utf8);

}  // namespace zv::platform
