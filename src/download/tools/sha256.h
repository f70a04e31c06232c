#pragma once
// SHA-256 of downloads and installed files, through the platform's digest.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sha256.h"

namespace zv::tools {

using platform::Sha256;

// Any thread. The SHA-256 of the file's whole content as 64 lower-case hex digits, read in
// pieces; nothing when it cannot be read to its end.
std::optional<std::string> sha256_of_file(const std::filesystem::path& path);

}  // namespace zv::tools
