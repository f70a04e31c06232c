// A stand-in for yt-dlp.exe in the Windows job tests, built with the same compiler: it reads the
// folders of the job's command line as yt-dlp would and answers as the variable
// ZV_STAND_IN_MODE says:
//   done    prints the title, two progress lines and, once the file is in the output folder,
//           the file line, then exits 0
//   fail    prints yt-dlp's error line for a missing page and exits 1
//   cancel  starts a sleeping copy of itself (the grandchild a real yt-dlp's ffmpeg is), writes
//           its process id into the file ZV_STAND_IN_RECORD names, prints the title and sleeps
//   sleep   sleeps
// Sleeping lasts at most a minute, so that nothing a failed test leaves behind runs for long.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/windows/wide_text.h"
#include "support/windows/sleeping_copy.h"

namespace {

using zv::platform::windows::utf8_from_wide;

void write_to(DWORD stream, std::string_view bytes) {
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
              nullptr);
}

std::wstring variable(const wchar_t* name) {
    std::wstring value(32768, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

// The text as a JSON string, as yt-dlp's "j" conversion prints it.
std::string json(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

int sleep_a_while() {
    Sleep(60 * 1000);
    return 0;
}

int start_sleeping_grandchild() {
    SetEnvironmentVariableW(L"ZV_STAND_IN_MODE", L"sleep");
    const DWORD grandchild = zv::test::start_copy(L"");
    if (grandchild == 0)
        return 2;
    const std::wstring record = variable(L"ZV_STAND_IN_RECORD");
    HANDLE file = CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const std::string pid = std::to_string(grandchild);
        DWORD written = 0;
        WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
        CloseHandle(file);
    }
    write_to(STD_OUTPUT_HANDLE, "__T__\"Titre\"\n");
    return sleep_a_while();
}

}  // namespace

int main() {
    const std::wstring mode = variable(L"ZV_STAND_IN_MODE");
    if (mode == L"sleep")
        return sleep_a_while();
    if (mode == L"cancel")
        return start_sleeping_grandchild();
    if (mode == L"fail") {
        write_to(STD_ERROR_HANDLE,
                 "ERROR: [generic] Unable to download webpage: HTTP Error 404: Not Found\n");
        return 1;
    }
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::wstring out;
    for (int i = 1; argv != nullptr && i + 1 < count; ++i) {
        if (std::wstring_view(argv[i]) == L"-P" &&
            std::wstring_view(argv[i + 1]).find(L"temp:") != 0)
            out = argv[i + 1];
    }
    if (mode != L"done" || out.empty())
        return 2;
    write_to(STD_OUTPUT_HANDLE, "__T__\"Titre\"\n__P__5|10|NA|100|1\n__P__10|10|NA|100|0\n");
    const std::wstring file = out + L"\\Titre.mp4";
    HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    WriteFile(made, "video", 5, &written, nullptr);
    CloseHandle(made);
    write_to(STD_OUTPUT_HANDLE, "__F__" + json(utf8_from_wide(file)) + "\n");
    return 0;
}
