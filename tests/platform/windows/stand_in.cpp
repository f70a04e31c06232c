// A small program the Windows process tests start, built with the same compiler, that does one
// thing a test needs a real child for. The first argument names it:
//   args           writes each further argument, as the child's own parser reads its command
//                  line, in UTF-8 followed by a NUL byte
//   env NAME       writes every environment entry whose name is NAME in any case, each followed
//                  by a NUL byte
//   tree [FILE]    starts a copy of itself that sleeps, writes that grandchild's process id and a
//                  line feed (into FILE too, when given), then sleeps
//   owner          starts a sleeping copy of itself as the program starts its children, writes
//                  that child's process id and a line feed, then sleeps
//   find NAME      writes where the program's tool search finds NAME (nothing when nowhere)
//   lock PATH      takes the program's lock on PATH, writes "locked" and a line feed, then sleeps
//   sleep          sleeps
// Sleeping lasts at most a minute, so that nothing a failed test leaves behind runs for long.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <string_view>

#include "download/tools/tool_paths.h"
#include "platform/file_lock.h"
#include "platform/path_text.h"
#include "platform/process.h"
#include "platform/windows/wide_text.h"
#include "support/windows/sleeping_copy.h"

namespace {

using zv::platform::windows::utf8_from_wide;

void write_out(std::string_view bytes) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
              &written, nullptr);
}

int sleep_a_while() {
    Sleep(60 * 1000);
    return 0;
}

int write_environment(std::wstring_view name) {
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        const std::wstring_view entry_name = text.substr(0, text.find(L'=', 1));
        if (CompareStringOrdinal(entry_name.data(), static_cast<int>(entry_name.size()),
                                 name.data(), static_cast<int>(name.size()), TRUE) == CSTR_EQUAL) {
            write_out(utf8_from_wide(text));
            write_out(std::string_view("\0", 1));
        }
    }
    FreeEnvironmentStringsW(block);
    return 0;
}

// The grandchild inherits nothing and is started as any program would start one. The file, when
// named, gets the line in one write, so a reader that sees the line feed has the whole id.
int start_sleeping_grandchild(const wchar_t* record) {
    const DWORD grandchild = zv::test::start_copy(L"sleep");
    if (grandchild == 0)
        return 2;
    const std::string line = std::to_string(grandchild) + "\n";
    write_out(line);
    if (record != nullptr) {
        HANDLE file = CreateFileW(record, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 2;
        DWORD written = 0;
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(file);
    }
    return sleep_a_while();
}

int start_owned_child() {
    auto child = zv::platform::ChildProcess::start({zv::test::own_program_path(), {"sleep"}, {}});
    if (!child)
        return 2;
    write_out(std::to_string(child.value().pid()) + "\n");
    return sleep_a_while();
}

// The lock goes with the process, which is how the test sees it go.
int hold_lock(const wchar_t* path) {
    auto lock = zv::platform::FileLock::acquire(path);
    if (!lock)
        return 2;
    write_out("locked\n");
    return sleep_a_while();
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr || count < 2)
        return 2;
    const std::wstring_view mode = argv[1];
    int code = 2;
    if (mode == L"args") {
        for (int i = 2; i < count; ++i) {
            write_out(utf8_from_wide(argv[i]));
            write_out(std::string_view("\0", 1));
        }
        code = 0;
    } else if (mode == L"env" && count == 3) {
        code = write_environment(argv[2]);
    } else if (mode == L"tree") {
        code = start_sleeping_grandchild(count > 2 ? argv[2] : nullptr);
    } else if (mode == L"owner") {
        code = start_owned_child();
    } else if (mode == L"find" && count == 3) {
        if (auto found = zv::tools::find_tool(utf8_from_wide(argv[2])))
            write_out(zv::platform::path_text(*found));
        code = 0;
    } else if (mode == L"lock" && count == 3) {
        code = hold_lock(argv[2]);
    } else if (mode == L"sleep") {
        code = sleep_a_while();
    }
    LocalFree(argv);
    return code;
}
