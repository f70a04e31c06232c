#pragma once
// Reading what a test's child process writes.
#include <string>

#include "platform/file_descriptor.h"

namespace zv::test {

// Everything until the end of the stream (or a read error).
std::string read_all(const platform::FileDescriptor& fd);
// Bytes up to the next line feed (not included), or to the end of the stream.
std::string read_line(const platform::FileDescriptor& fd);

}  // namespace zv::test
