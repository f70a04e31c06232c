#pragma once
// For the Windows stand-in programs: a copy of the running program started as any program would
// start one (no window, inheriting no handle or only the standard streams), the grandchild a
// test then sees ended or not.
#include <windows.h>

#include <string>

#include "support/running_program.h"

namespace zv::test {

inline std::wstring own_program_path() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// Starts the running program again with `arguments` after its quoted path; its process id, or
// 0 when it could not be started.
inline DWORD start_copy(const std::wstring& arguments, CopyStreams streams = CopyStreams::None) {
    std::wstring line = L"\"" + own_program_path() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const bool inherit = streams == CopyStreams::Inherited;
    if (inherit) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        for (HANDLE stream : {startup.hStdOutput, startup.hStdError})
            SetHandleInformation(stream, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, inherit ? TRUE : FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &created)) {
        return 0;
    }
    CloseHandle(created.hThread);
    CloseHandle(created.hProcess);
    return created.dwProcessId;
}

}  // namespace zv::test
