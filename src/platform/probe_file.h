#pragma once
// Whether a folder takes new files, asked the only way that answers for every cause (modes,
// access lists, read-only mounts, the user's rights): by making a file there and removing it.
#include <filesystem>

#include "platform/result.h"

namespace zv::platform {

// Any thread. Creates a new, empty file in `folder` under a name no file there has (it never
// opens an existing one), closes it and removes it again. The error is the operating system's
// text for the creation; a probe file that cannot be removed afterwards is no error.
//
// The Windows implementation does the same with CreateFileW and CREATE_NEW (and
// FILE_FLAG_DELETE_ON_CLOSE, so the file goes even when the program stops in between).
Status create_and_remove_probe_file(const std::filesystem::path& folder);

}  // namespace zv::platform
