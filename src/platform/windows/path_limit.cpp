#include "platform/path_limit.h"

#include <windows.h>

namespace zv::platform {
namespace {

using LongPathsEnabledFunction = BOOLEAN(WINAPI*)();

// True when the system lets this program, whose manifest says it is long-path aware, use long
// paths: Windows 10 from 1607 on with LongPathsEnabled set. Older systems lack the function.
bool long_paths_enabled() {
    static const bool enabled = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (ntdll == nullptr)
            return false;
        const auto function = reinterpret_cast<LongPathsEnabledFunction>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlAreLongPathsEnabled")));
        return function != nullptr && function() != 0;
    }();
    return enabled;
}

}  // namespace

std::size_t path_length(const std::filesystem::path& path) {
    return path.native().size();
}

std::size_t child_path_limit() {
    return MAX_PATH - 1;
}

bool past_own_path_limit(const std::filesystem::path& path) {
    return !long_paths_enabled() && path_length(path) > child_path_limit();
}

}  // namespace zv::platform
