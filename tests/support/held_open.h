#pragma once
// A file held open as an antivirus holds a new file while it scans it: on Windows without any
// sharing, so that nobody may rename, move, run or delete it until it is closed; on Linux, where
// nothing locks a file against those, merely open.
#include <filesystem>

#include "platform/file_descriptor.h"

namespace zv::test {

// The open file, or an invalid descriptor when it cannot be opened.
platform::FileDescriptor hold_open(const std::filesystem::path& file);

}  // namespace zv::test
