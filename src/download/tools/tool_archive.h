#pragma once
// Taking tools out of a downloaded release archive, flat, into the archive's own folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "download/tools/archive_pipe.h"
#include "download/tools/tool_progress.h"
#include "platform/result.h"

namespace zv::tools {

enum class EntryPlace {
    AnyFolder,  // an entry counts by its base name, wherever it lies in the archive
    Root,       // only an entry at the archive's root counts
};

// What one archive yields.
struct ArchiveTools {
    Stage stage = Stage::ExtractFfmpeg;   // the step meanwhile, with nothing to measure
    std::vector<std::string_view> names;  // the files taken out, by exact name
    EntryPlace place = EntryPlace::AnyFolder;
    // The failure when names.front() is not there afterwards.
    std::string missing_message;
};

// Where unpack_tools writes `tool` until the pass is through: the tool's path + ".unpacking".
std::filesystem::path unpacking_path(const std::filesystem::path& tool);

// Worker thread. Visits every entry of `archive` (a ZIP, read by its central directory, or a
// tar.xz) in order and copies each regular file whose name (after turning "\" into "/") matches
// one of `wanted.names` by `wanted.place`, flat, into the archive's folder, the last one of a
// name winning. Each is written to its unpacking_path and made 0755. Only after a full pass in
// which every entry passed the reader's checks are they renamed into place, the first of the
// names last, so that a first tool in place always has the others beside it; then the archive
// is deleted.
//
// Tells the step `wanted.stage` (unpacking, the line under it kept) first and nothing else. A
// cancel `progress` reports is seen between entries and between blocks of a copy and ends the pass
// with a cancel. Errors: the operating system's or the archive reader's text, or a cancel (either
// way the archive is kept, no tool is moved into place and no unpacking file is left), or
// `wanted.missing_message` when the pass did not yield the first of the names.
Status unpack_tools(const std::filesystem::path& archive, const ArchiveTools& wanted,
                    ToolProgress& progress);

// Whether an archive of this name is read front to back, and so can be unpacked while it
// arrives: a tar.xz. A ZIP is read by its central directory, which lies at its end.
bool readable_as_it_arrives(const std::filesystem::path& archive);

// Any thread but the download's. The pass of unpack_tools over a tar.xz that arrives through
// `body`: each wanted tool is written to its unpacking_path in `folder`, nothing is moved into
// place and no step is told (the download shows its progress meanwhile). Stops reading
// `body` before it returns. A cancel `progress` reports is seen as unpack_tools sees it. Errors:
// the operating system's or the archive reader's text ("Archive incomplète" when the download
// ended without the whole archive) or a cancel; no unpacking file is left then.
Status unpack_arriving_tools(ArchivePipe& body, const std::filesystem::path& folder,
                             const ArchiveTools& wanted, ToolProgress& progress);

// Worker thread. Removes the unpacking files of `wanted` in `folder`.
void remove_unpacked_tools(const std::filesystem::path& folder, const ArchiveTools& wanted);

// Worker thread, once a pass wrote the tools to their unpacking names beside `archive` and the
// archive is verified: moves them into place as unpack_tools does (the first name last), then
// deletes the archive. Errors: the operating system's text, or `wanted.missing_message`.
Status place_unpacked_tools(const std::filesystem::path& archive, const ArchiveTools& wanted);

// Worker thread. Visits every entry of `archive` as unpack_tools does and copies each folder and
// regular file to its place below `folder` (which exists), keeping the archive's executable
// bits; links and other kinds are left out. Tells the step `stage` (unpacking) first.
// Errors: the operating system's or the archive reader's text, a cancel, or "Chemin refusé
// dans l'archive (...)" for a name that would reach outside `folder`. Whatever it wrote stays:
// the caller unpacks into a folder of its own and removes it on a failure.
Status unpack_tree(const std::filesystem::path& archive, const std::filesystem::path& folder,
                   Stage stage, ToolProgress& progress);

}  // namespace zv::tools
