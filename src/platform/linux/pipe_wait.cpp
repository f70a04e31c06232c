/*
 * Waits with poll until one of two pipes has something to report or the limit passes.
 */
#include "platform/pipe_wait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace zv::platform {

Result<std::array<bool, 2>> ready_pipes(const std::array<FileDescriptor, 2>& pipes,
                                        std::chrono::milliseconds limit) {
    std::array<pollfd, 2> waiting{};
    for (size_t i = 0; i < pipes.size(); ++i) {
        // poll skips negative descriptors.
        waiting[i] = {pipes[i].valid() ? static_cast<int>(pipes[i].get()) : -1, POLLIN, 0};
    }
    // A negative limit becomes 0, because poll would take a negative timeout as waiting forever;
    // the upper bound keeps the value within int.
    const int timeout = static_cast<int>(std::clamp<long long>(limit.count(), 0, 1 << 30));
    const int ready = poll(waiting.data(), waiting.size(), timeout);
    // An interrupted wait is no error: both entries come back false, as after a timeout.
    if (ready < 0 && errno != EINTR)
        return Error{std::generic_category().message(errno)};
    std::array<bool, 2> result{};
    for (size_t i = 0; ready > 0 && i < pipes.size(); ++i)
        result[i] = waiting[i].fd >= 0 && waiting[i].revents != 0;
    return result;
}

}  // namespace zv::platform
