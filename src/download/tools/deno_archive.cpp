/*
 * Unpacks Deno by describing to unpack_tools the stage, the wanted entry, its place at the
 * archive's root and the missing-entry message.
 */
#include "download/tools/deno_archive.h"

#include "download/tools/tool_archive.h"
#include "download/tools/tool_names.h"
#include "download/tools/tool_wording.h"

namespace zv::tools {

Status extract_deno(const std::filesystem::path& archive, ToolProgress& progress) {
    return unpack_tools(
        archive,
        {Stage::ExtractDeno, {DENO_NAME}, EntryPlace::Root, missing_in_archive_text("deno")},
        progress);
}

}  // namespace zv::tools
