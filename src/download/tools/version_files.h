#pragma once
// The list of an unpacked yt-dlp version's files, written when the version is unpacked and
// checked before each job runs it: an antivirus that quarantines one of its files, or anything
// that changes one, leaves a version that fails every job in a way no message explains (a missing
// "_internal" file reads as a missing folder). A damaged version is installed again instead.
//
// The list lies in the version folder as VERSION_FILES_LIST: one line per regular file below the
// folder, "<sha256> <size> <modification time> <path>", the path relative to the folder with "/"
// between its names, the time in the file system's own ticks. Worker threads; the folder is one
// the caller holds, so that no setup removes it meanwhile.
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace zv::tools {

inline constexpr std::string_view VERSION_FILES_LIST = "files.sha256";

// Lists every regular file below `folder` as it is now, hashes included. Errors: the operating
// system's text, or "Fichier illisible (<path>)".
Status write_version_files(const std::filesystem::path& folder);

enum class VersionFiles {
    Intact,    // every listed file is there with its size and time
    Damaged,   // a listed file is missing, or its size or time changed, or the list is broken
    Unlisted,  // no list: a version unpacked by an earlier build
};

// The cheap check before a job: sizes and times only, one status call per file, no reading.
VersionFiles check_version_files(const std::filesystem::path& folder);

// The thorough check: sizes, times and every file's SHA-256 (a file changed in place with its
// time put back passes the cheap check).
VersionFiles check_version_hashes(const std::filesystem::path& folder);

}  // namespace zv::tools
