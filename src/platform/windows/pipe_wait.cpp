#include "platform/pipe_wait.h"

#include <windows.h>

#include <thread>

#include "platform/windows/system_error_text.h"

namespace zv::platform {
namespace {

// Anonymous pipes cannot be waited on, so they are looked at in turns this often while none has
// anything.
constexpr std::chrono::milliseconds kPause{5};

}  // namespace

Result<std::array<bool, 2>> ready_pipes(const std::array<FileDescriptor, 2>& pipes,
                                        std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::array<bool, 2> result{};
        bool any = false;
        for (size_t i = 0; i < pipes.size(); ++i) {
            if (!pipes[i].valid())
                continue;
            DWORD available = 0;
            if (!PeekNamedPipe(reinterpret_cast<HANDLE>(pipes[i].get()), nullptr, 0, nullptr,
                               &available, nullptr)) {
                // Every writer gone: the read that follows gives the end of the stream.
                const DWORD error = GetLastError();
                if (error != ERROR_BROKEN_PIPE)
                    return Error{windows::system_error_text(error)};
                available = 1;
            }
            result[i] = available > 0;
            any = any || result[i];
        }
        if (any || std::chrono::steady_clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(kPause);
    }
}

}  // namespace zv::platform
