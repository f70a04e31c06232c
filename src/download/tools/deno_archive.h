#pragma once
// Unpacking Deno from its downloaded release archive.
#include <filesystem>

#include "download/tools/tool_progress.h"
#include "platform/result.h"

namespace zv::tools {

// Worker thread. Takes the regular file "deno" from the root of the ZIP `archive` into the
// archive's folder, as unpack_tools does (temporary name, mode 0755, the archive deleted after a
// full pass), under the stage "EXTRACTION DENO". Errors: the operating system's or the archive
// reader's text, or "deno introuvable dans l'archive".
Status extract_deno(const std::filesystem::path& archive, ToolProgress& progress);

}  // namespace zv::tools
