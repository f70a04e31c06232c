#include "support/helper_script.h"

#include <windows.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/windows/command_line.h"
#include "platform/windows/wide_text.h"
#include "support/poll.h"
#include "support/temp_dir.h"

namespace zv::test {
namespace {

using platform::windows::wide_from_utf8;

// Wine opens files in its server process, so this program's /proc/self is the wineserver's:
// the one process that lives as long as any Windows program of the prefix, and past a test
// that crashed. Nothing when it cannot be read.
std::optional<std::string> wineserver_pid() {
    std::ifstream stat("Z:\\proc\\self\\stat");
    long pid = 0;
    if (!(stat >> pid) || pid <= 0)
        return std::nullopt;
    return std::to_string(pid);
}

// Starts `script` under Debian's Python as a Unix program, reporting to and watching `control`.
// Wine hands a Unix program the PATH that Wine itself was started with (this process's PATH
// arrives as WINEPATH), hence env to set the script's.
void start_script(const std::string& script, std::vector<std::string> arguments,
                  const TempDir& control) {
    std::vector<std::wstring> line = {
        L"PATH=/usr/local/bin:/usr/bin:/bin", L"/usr/bin/python3",
        wide_from_utf8(std::string(ZV_TEST_SUPPORT_DIR) + "/" + script)};
    arguments.insert(arguments.end(), {"--control", helper_path(control.path())});
    if (const auto pid = wineserver_pid())
        arguments.insert(arguments.end(), {"--watch-pid", *pid});
    for (const std::string& argument : arguments)
        line.push_back(wide_from_utf8(argument));
    std::wstring text = platform::windows::command_line(L"/usr/bin/env", line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(nullptr, text.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &created)) {
        throw std::runtime_error("cannot start " + script + ": error " +
                                 std::to_string(GetLastError()));
    }
    // Wine gives no handles for a Unix program; close whatever came all the same.
    if (created.hThread != nullptr)
        CloseHandle(created.hThread);
    if (created.hProcess != nullptr)
        CloseHandle(created.hProcess);
}

// The content of `file` once the script has written it whole; nothing after `limit`.
std::optional<std::string> wait_for(const std::filesystem::path& file,
                                    std::chrono::milliseconds limit) {
    if (!eventually([&] { return std::filesystem::exists(file); }, limit))
        return std::nullopt;
    return read_file(file);
}

}  // namespace

// Removing the control folder ends the script within a moment.
struct HelperScript::Running {
    TempDir control{"zv-helper"};
};

HelperScript::HelperScript(const std::string& script, std::vector<std::string> arguments)
    : running_(new Running) {
    start_script(script, std::move(arguments), running_->control);
    const auto port = wait_for(running_->control / "port", std::chrono::seconds(60));
    if (!port)
        throw std::runtime_error(script + " did not start");
    port_ = std::stoi(*port);
}

HelperScript::~HelperScript() = default;

void run_helper_script(const std::string& script, std::vector<std::string> arguments) {
    const TempDir control("zv-helper");
    start_script(script, std::move(arguments), control);
    const auto status = wait_for(control / "status", std::chrono::seconds(60));
    if (!status)
        throw std::runtime_error(script + " did not end");
    std::istringstream text(*status);
    int code = 1;
    text >> code;
    if (code != 0)
        throw std::runtime_error(script + " failed: " + status->substr(status->find('\n') + 1));
}

std::string helper_path(const std::filesystem::path& path) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    static const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unix_name == nullptr)
        throw std::runtime_error("the helper scripts need Wine");
    char* name = unix_name(std::filesystem::absolute(path).c_str());
    if (name == nullptr)
        throw std::runtime_error("Wine maps no Unix file to " + path.string());
    std::string text = name;
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

}  // namespace zv::test
