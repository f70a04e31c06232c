#pragma once
// How far a child has to go to close or mark every descriptor it inherited, where close_range is
// missing (kernels before 5.9).
#include <sys/resource.h>

namespace zv::platform {

// One past the highest descriptor number this process can hold, bounded so that a loop over
// them stays short. Called before fork: getrlimit is not on the async-signal-safe list.
inline int descriptor_ceiling() {
    struct rlimit limit = {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > 1 << 20) {
        return 1 << 16;
    }
    return static_cast<int>(limit.rlim_cur);
}

}  // namespace zv::platform
