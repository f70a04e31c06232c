#pragma once
// Showing a finished download in the desktop's file manager. The helper programs are started
// from argument vectors, never through a shell, and found on PATH when they are needed.
#include <filesystem>
#include <optional>
#include <string>

namespace zv::platform {

// The "file" URI of an absolute path: "file://" followed by the path with every byte other than
// the unreserved characters (letters, digits, "-", ".", "_", "~") and "/" written as "%XX" with
// upper-case hexadecimal digits, so that spaces, quotes, "#", "%" and non-ASCII letters survive
// any parser. Pure; any thread.
std::string file_uri(const std::filesystem::path& absolute_path);

// Any thread, meant for the interface thread: returns at once. When `file` names an existing
// regular file, the file manager is asked over D-Bus to show it selected; when there is no file,
// the file is gone or is not a regular file, or the request fails, `folder` is opened instead.
// Everything, the check of the file included, happens on a detached thread that starts the
// helper programs one after the other and reaps each of them; failures are ignored.
void show_result(std::optional<std::filesystem::path> file, std::filesystem::path folder);

// The same, done on the calling thread: returns once the last helper program started has ended
// (a file manager that its opener keeps running keeps this waiting too).
void show_result_and_wait(const std::optional<std::filesystem::path>& file,
                          const std::filesystem::path& folder);

}  // namespace zv::platform
