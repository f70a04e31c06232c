#include "support/running_program.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/windows/wide_text.h"
#include "support/windows/sleeping_copy.h"

namespace zv::test {

std::filesystem::path running_program() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

std::uint32_t running_process_id() {
    return GetCurrentProcessId();
}

std::vector<std::string> running_arguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv != nullptr && i < count; ++i)
        arguments.push_back(platform::windows::utf8_from_wide(argv[i]));
    LocalFree(argv);
    return arguments;
}

// A job object holds the running program's tree; the copy, started without breaking away, is in
// it as well.
std::uint32_t start_sleeping_copy(CopyStreams streams) {
    return start_copy(platform::windows::wide_from_utf8(kSleepArgument), streams);
}

// A cancel forces the tree at once: there is no polite stop to meet.
void meet_polite_stop(PoliteStop) {}

void write_standard(StandardStream stream, std::string_view bytes) {
    HANDLE handle =
        GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0) {
            return;
        }
        bytes.remove_prefix(written);
    }
}

}  // namespace zv::test
