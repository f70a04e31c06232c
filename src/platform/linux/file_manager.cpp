#include "platform/file_manager.h"

#include <string_view>
#include <utility>

#include "platform/command.h"
#include "platform/file_manager_steps.h"
#include "platform/pipe_reader.h"
#include "platform/process.h"
#include "platform/program_search.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileManagerService = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerObject = "/org/freedesktop/FileManager1";
constexpr const char* kShowItems = "org.freedesktop.FileManager1.ShowItems";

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

// Runs `command` to its end; true when it started and exited with code 0. Its output is read and
// thrown away: a helper left with a full pipe would stop, and one whose pipe was closed would die
// of SIGPIPE when it writes (gdbus prints the reply on success). A pipe whose reader cannot be
// had is closed, which at worst costs that helper its success.
bool run_successfully(const Command& command) {
    auto child = ChildProcess::start(command);
    if (!child)
        return false;
    const auto drop = [](std::string_view) { return true; };
    (void)read_on_a_thread(child.value().take_stdout(), drop);
    (void)read_on_a_thread(child.value().take_stderr(), drop);
    auto code = child.value().wait();
    return code && code.value() == 0;
}

}  // namespace

std::string file_uri(const fs::path& path) {
    std::string uri = "file://";
    append_percent_encoded(uri, path.native());
    return uri;
}

bool show_selected(const fs::path& file) {
    auto show = show_items_command(file_uri(file));
    return show && run_successfully(*show);
}

// xdg-open exits non-zero when no program is set for folders or the one set fails.
bool open_folder(const fs::path& folder) {
    // An absolute folder never starts with "-", so xdg-open cannot take it for an option.
    const std::optional<fs::path> opener = find_program_on_path("xdg-open");
    return opener && run_successfully(Command{*opener, {folder.string()}, {}});
}

}  // namespace zv::platform
