#include "platform/windows/process_registry.h"

#include <mutex>
#include <unordered_map>

namespace zv::platform::windows {
namespace {

// A process id stays unique while its owner holds the process's handle, and the owner
// unregisters before it closes that handle, so an id here never names a stranger.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::uint32_t, HANDLE> jobs;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void register_tree(std::uint32_t pid, HANDLE job) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.jobs[pid] = job;
}

void unregister_tree(std::uint32_t pid) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.jobs.erase(pid);
}

HANDLE duplicate_tree(std::uint32_t pid) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto found = r.jobs.find(pid);
    if (found == r.jobs.end())
        return nullptr;
    // Duplicated under the lock: the owner cannot close the original meanwhile.
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), found->second, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

}  // namespace zv::platform::windows
