#pragma once
// A tool's file that could not be written because the data folder's disk is full, said so in
// French: the system's own words for it ("No space left on device") are in the user's language
// on Windows, while the room left on the disk says the same everywhere.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zv::tools {

inline constexpr std::string_view TOOLS_DISK_FULL =
    "DISQUE PLEIN \u00B7 DOSSIER DES OUTILS DU PROGRAMME \u00B7 LIB\u00C9REZ DE LA PLACE ET "
    "R\u00C9ESSAYEZ";

// Worker thread. The error for a write into `file` that failed with the system's `text`:
// TOOLS_DISK_FULL when the disk that holds `file` has almost no room left, else `text`. To be
// asked while `file` still holds what was written, so that its room is not free again.
Error write_failure(std::string text, const std::filesystem::path& file);

}  // namespace zv::tools
