#pragma once
// Showing a finished download in the desktop's file manager. Paths reach it as items or as
// argument vectors, never through a shell or a command line that could split them; helper
// programs, where some are needed, are found on PATH when they are needed.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zv::platform {

// The "file" URI of an absolute path: "file://" followed by the path (its UTF-8 bytes, with "/"
// for every separator, a drive path after one more "/") with every byte other than the
// unreserved characters (letters, digits, "-", ".", "_", "~"), "/" and a drive's colon written
// as "%XX" with upper-case hexadecimal digits, so that spaces, quotes, "#", "%" and non-ASCII
// letters survive any parser. Pure; any thread.
std::string file_uri(const std::filesystem::path& absolute_path);

// Any thread, meant for the interface thread: returns at once. When `file` names an existing
// regular file, the file manager is asked to show it selected (Windows: the shell's
// SHOpenFolderAndSelectItems; Linux: FileManager1 over D-Bus); when there is no file, the file
// is gone or is not a regular file, or the request fails, `folder` is opened instead (Windows:
// ShellExecute; Linux: xdg-open). Everything, the check of the file included, happens on a
// detached thread, which on Linux starts the helper programs one after the other and reaps each
// of them. `unshown`, when given, is called on that thread when nothing could show the folder
// either (no file manager, no program that opens folders, or it failed); it must return soon
// and may outlive whoever gave it, so it owns what it touches.
void show_result(std::optional<std::filesystem::path> file, std::filesystem::path folder,
                 std::function<void()> unshown = {});

// The same, done on the calling thread: returns once the request is made, which where helper
// programs carry it means once the last one started has ended (a file manager that its opener
// keeps running keeps this waiting too). False when nothing could show the result.
bool show_result_and_wait(const std::optional<std::filesystem::path>& file,
                          const std::filesystem::path& folder);

}  // namespace zv::platform
