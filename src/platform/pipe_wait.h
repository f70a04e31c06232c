#pragma once
// Waiting on a child's two output pipes at once, for the code of this layer that reads both
// (a short command's output, a helper program's chatter).
#include <array>
#include <chrono>

#include "platform/file_descriptor.h"
#include "platform/result.h"

namespace zv::platform {

// Any thread. Waits at most `limit` until one of the valid pipes has bytes to read or has ended,
// and tells which have: a read_some of a ready pipe does not block. A pipe that is not valid is
// never ready. The error is the OS error text.
Result<std::array<bool, 2>> ready_pipes(const std::array<FileDescriptor, 2>& pipes,
                                        std::chrono::milliseconds limit);

}  // namespace zv::platform
