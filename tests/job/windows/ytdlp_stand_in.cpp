// The yt-dlp.exe the window tests of the Windows program place beside it (windows/*.sh), built
// with the same compiler: it reads the job's command line as yt-dlp would and answers as the
// variable ZV_STAND_IN_MODE says (the job tests use support/stand_in.h instead):
//   site    behaves as a site would for the link: a link with "/slow/" in it starts a sleeping
//           copy of itself (the grandchild a real yt-dlp's ffmpeg is), writes its process id
//           into the file ZV_STAND_IN_RECORD names, leaves a part file in the temporary folder,
//           prints the title and sleeps; any other link becomes a file in the output folder
//           named for the link's last part (in the folder of the first video), with the extension of the chosen format, after the
//           title, two progress lines and before the file line
//   sleep   sleeps
// Asked "--version" in any mode, it answers today's date, as a current yt-dlp would.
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

// Starts the sleeping grandchild and writes its process id into the record; false when it could
// not be started.
bool start_recorded_grandchild() {
    SetEnvironmentVariableW(L"ZV_STAND_IN_MODE", L"sleep");
    const DWORD grandchild = zv::test::start_copy(L"");
    if (grandchild == 0)
        return false;
    const std::wstring record = variable(L"ZV_STAND_IN_RECORD");
    HANDLE file = CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const std::string pid = std::to_string(grandchild);
        DWORD written = 0;
        WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
        CloseHandle(file);
    }
    return true;
}

int start_sleeping_grandchild() {
    if (!start_recorded_grandchild())
        return 2;
    write_to(STD_OUTPUT_HANDLE, "__T__\"Titre\"\n");
    return sleep_a_while();
}

// What the job's command line asks for, read as yt-dlp reads it.
struct JobArguments {
    std::wstring output;
    std::wstring temp;
    std::wstring extension = L"mp4";
    std::wstring link;
    bool version = false;
};

JobArguments read_arguments() {
    JobArguments read;
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv != nullptr && i < count; ++i) {
        const std::wstring_view argument = argv[i];
        const bool has_value = i + 1 < count;
        if (argument == L"--version") {
            read.version = true;
        } else if (argument == L"--") {
            if (has_value)
                read.link = argv[i + 1];
            break;
        } else if (argument == L"-P" && has_value) {
            const std::wstring_view value = argv[++i];
            if (value.starts_with(L"temp:"))
                read.temp = value.substr(5);
            else
                read.output = value;
        } else if ((argument == L"--audio-format" || argument == L"--merge-output-format") &&
                   has_value) {
            read.extension = argv[++i];
        }
    }
    LocalFree(argv);
    return read;
}

int answer_version() {
    SYSTEMTIME today{};
    GetSystemTime(&today);
    char line[16];
    std::snprintf(line, sizeof line, "%04u.%02u.%02u\n", today.wYear, today.wMonth, today.wDay);
    write_to(STD_OUTPUT_HANDLE, line);
    return 0;
}

bool write_file(const std::wstring& path, std::string_view bytes) {
    HANDLE made = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(made, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr) != 0 &&
                    written == bytes.size();
    CloseHandle(made);
    return ok;
}

// Prints the title and two progress lines, writes `name` into the output folder and prints the
// file line.
int deliver(const JobArguments& job, const std::wstring& name) {
    const std::string title = utf8_from_wide(name.substr(0, name.rfind(L'.')));
    write_to(STD_OUTPUT_HANDLE,
             "__T__" + json(title) + "\n__P__5|10|NA|100|1\n__P__10|10|NA|100|0\n");
    // The first video's own folder, as the job's template asks.
    const std::wstring folder = job.output + L"\\00001";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\" + name;
    if (!write_file(file, "video"))
        return 3;
    write_to(STD_OUTPUT_HANDLE, "__F__" + json(utf8_from_wide(file)) + "\n");
    return 0;
}

// The link's last part without its extension: "http://host/a/sample.mp4" gives "sample".
std::wstring link_stem(std::wstring_view link) {
    std::wstring_view last = link.substr(link.find_last_of(L'/') + 1);
    last = last.substr(0, last.find_first_of(L"?#"));
    last = last.substr(0, last.rfind(L'.'));
    return std::wstring(last.empty() ? L"video" : last);
}

int behave_as_site(const JobArguments& job) {
    if (job.output.empty() || job.temp.empty() || job.link.empty())
        return 2;
    const std::wstring name = link_stem(job.link) + L"." + job.extension;
    if (job.link.find(L"/slow/") == std::wstring::npos)
        return deliver(job, name);
    // What yt-dlp has fetched so far of a download that has just begun.
    if (!write_file(job.temp + L"\\" + name + L".part", "vid"))
        return 3;
    write_to(STD_OUTPUT_HANDLE, "__P__3|1000|NA|100|10\n");
    return start_sleeping_grandchild();
}

}  // namespace

int main() {
    const JobArguments job = read_arguments();
    if (job.version)
        return answer_version();
    const std::wstring mode = variable(L"ZV_STAND_IN_MODE");
    if (mode == L"sleep")
        return sleep_a_while();
    if (mode == L"site")
        return behave_as_site(job);
    return 2;
}
