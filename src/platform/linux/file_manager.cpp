#include "platform/file_manager.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/command.h"
#include "platform/process.h"
#include "platform/program_search.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileManagerService = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerObject = "/org/freedesktop/FileManager1";
constexpr const char* kShowItems = "org.freedesktop.FileManager1.ShowItems";

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// GVariant text of a one-element string array. Single quotes hold the string; a quote or a
// backslash inside gets a backslash. A URI made by file_uri holds neither, but the argument stays
// well-formed whatever it is given.
std::string gvariant_string_array(std::string_view text) {
    std::string result = "['";
    for (char c : text) {
        if (c == '\'' || c == '\\')
            result += '\\';
        result += c;
    }
    result += "']";
    return result;
}

// The request that asks the file manager to select `uri`: through gdbus where GLib's tools are
// installed, else through dbus-send. Both wait for the reply, so a service that is missing or
// refuses shows as a non-zero exit.
std::optional<Command> show_items_command(const std::string& uri) {
    if (auto gdbus = find_program_on_path("gdbus")) {
        return Command{
            *gdbus,
            {"call", "--session", "--dest", kFileManagerService, "--object-path",
             kFileManagerObject, "--method", kShowItems, gvariant_string_array(uri), "''"},
            {}};
    }
    // dbus-send splits array items at commas; file_uri encodes every comma.
    if (auto dbus_send = find_program_on_path("dbus-send")) {
        return Command{*dbus_send,
                       {"--session", "--print-reply", std::string("--dest=") + kFileManagerService,
                        "--type=method_call", kFileManagerObject, kShowItems, "array:string:" + uri,
                        "string:"},
                       {}};
    }
    return std::nullopt;
}

// Reads a child's two output pipes until both end and throws the bytes away. A helper left with
// a full pipe would stop, and one whose pipe was closed would die of SIGPIPE when it writes
// (gdbus prints the reply on success).
void drain(FileDescriptor out, FileDescriptor err) {
    std::array<pollfd, 2> fds = {pollfd{static_cast<int>(out.get()), POLLIN, 0},
                                 pollfd{static_cast<int>(err.get()), POLLIN, 0}};
    std::array<char, 4096> buffer;
    int open_count = 2;
    while (open_count > 0) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (pollfd& entry : fds) {
            if (entry.fd < 0 || entry.revents == 0)
                continue;
            const ssize_t count = read(entry.fd, buffer.data(), buffer.size());
            if (count > 0 || (count < 0 && errno == EINTR))
                continue;
            entry.fd = -1;  // ended or broken: poll skips negative descriptors
            --open_count;
        }
    }
}

// Runs `command` to its end; true when it started and exited with code 0.
bool run_successfully(const Command& command) {
    auto child = ChildProcess::start(command);
    if (!child)
        return false;
    drain(child.value().take_stdout(), child.value().take_stderr());
    auto code = child.value().wait();
    return code && code.value() == 0;
}

// Nothing when the current folder, which a relative path needs, cannot be found.
std::optional<fs::path> absolute_path(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::absolute(path, error);
    if (error || !result.is_absolute())
        return std::nullopt;
    return result;
}

bool is_existing_regular_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

std::string file_uri(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (char byte : path.native()) {
        const auto c = static_cast<unsigned char>(byte);
        if (is_unreserved(c) || c == '/') {
            uri += byte;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
    return uri;
}

void show_result_and_wait(const std::optional<fs::path>& file, const fs::path& folder) {
    if (file && is_existing_regular_file(*file)) {
        if (auto path = absolute_path(*file)) {
            auto show = show_items_command(file_uri(*path));
            if (show && run_successfully(*show))
                return;
        }
    }
    // An absolute folder never starts with "-", so xdg-open cannot take it for an option.
    auto opener = find_program_on_path("xdg-open");
    auto path = absolute_path(folder);
    if (opener && path)
        (void)run_successfully(Command{*opener, {path->string()}, {}});
}

void show_result(std::optional<fs::path> file, fs::path folder) {
    try {
        std::thread([file = std::move(file), folder = std::move(folder)] {
            try {
                show_result_and_wait(file, folder);
            } catch (...) {
                // Out of memory on a thread nobody waits for: the request is dropped.
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: opening the folder is not worth more than that.
    }
}

}  // namespace zv::platform
