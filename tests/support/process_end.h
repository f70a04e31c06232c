#pragma once
// Waiting for a process the test did not start (a grandchild) to be gone, with each system's
// own calls.
#include <chrono>
#include <cstdint>

namespace zv::test {

// True once the process `pid` has ended (or was gone already); false when it still runs after
// `limit`.
bool process_ends_within(std::uint32_t pid, std::chrono::milliseconds limit);

}  // namespace zv::test
