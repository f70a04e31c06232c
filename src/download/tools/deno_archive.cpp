#include "download/tools/deno_archive.h"

#include "download/tools/tool_archive.h"
#include "download/tools/tool_names.h"

namespace zv::tools {

Status extract_deno(const std::filesystem::path& archive, job::SharedJob& job) {
    return unpack_tools(
        archive,
        {"EXTRACTION DENO", {DENO_NAME}, EntryPlace::Root, "deno introuvable dans l'archive"}, job);
}

}  // namespace zv::tools
