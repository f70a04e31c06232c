#pragma once
// Taking tools out of a downloaded release archive, flat, into the archive's own folder.
#include <filesystem>
#include <string_view>
#include <vector>

#include "download/job/shared_job.h"
#include "platform/result.h"

namespace zv::tools {

enum class EntryPlace {
    AnyFolder,  // an entry counts by its base name, wherever it lies in the archive
    Root,       // only an entry at the archive's root counts
};

// What one archive yields.
struct ArchiveTools {
    std::string_view stage;               // the headline, with indeterminate progress, meanwhile
    std::vector<std::string_view> names;  // the files taken out, by exact name
    EntryPlace place = EntryPlace::AnyFolder;
    std::string_view missing_message;  // the failure when names.front() is not there afterwards
};

// Worker thread. Visits every entry of `archive` (a ZIP, read by its central directory, or a
// tar.xz) in order and copies each regular file whose name (after turning "\" into "/") matches
// one of `wanted.names` by `wanted.place`, flat, into the archive's folder, the last one of a
// name winning. Each is written under a temporary name, made 0755 and moved into place only when
// its data passed every check of the reader, so a half-written tool never counts as installed.
// After a full pass the archive is deleted.
//
// Sets `wanted.stage` with indeterminate progress first and writes nothing else to `job`. A cancel
// requested in `job` is seen between entries and between blocks of a copy; it ends the pass with
// CANCEL_MARKER after removing what the pass had written (the archive is kept).
// Errors: the operating system's or the archive reader's text (the archive is kept), CANCEL_MARKER,
// or `wanted.missing_message` when the pass did not yield the first of the names.
Status unpack_tools(const std::filesystem::path& archive, const ArchiveTools& wanted,
                    job::SharedJob& job);

}  // namespace zv::tools
