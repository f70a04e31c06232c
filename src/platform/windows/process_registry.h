#pragma once
// The job objects of the children this program owns, by process id, so that any thread can end
// a child's tree while the thread that owns the child waits for it. Any thread.
#include <windows.h>

#include <cstdint>

namespace zv::platform::windows {

// Called by the owner right after the child is in its job, and right before the owner closes
// the job's handle (the registry only borrows it).
void register_tree(std::uint32_t pid, HANDLE job);
void unregister_tree(std::uint32_t pid);

// A handle of its own to the job of the child `pid`, which the caller closes; nullptr when no
// owned child has that id.
HANDLE duplicate_tree(std::uint32_t pid);

}  // namespace zv::platform::windows
