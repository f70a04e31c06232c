#pragma once
// The steps of showing a result that each system takes its own way; file_manager.cpp holds the
// order they are taken in, the same everywhere. Calling thread; each blocks until its request
// is made.
#include <filesystem>
#include <string>
#include <string_view>

namespace zv::platform {

// Asks the file manager to show `file` (absolute, an existing regular file) selected; true when
// it took the request.
bool show_selected(const std::filesystem::path& file);

// Opens the absolute `folder` in the file manager; false when the system has nothing that
// opens a folder, or that failed.
bool open_folder(const std::filesystem::path& folder);

// Appends `bytes` to `uri` with every byte but the unreserved characters (letters, digits, "-",
// ".", "_", "~") and "/" written as "%XX" with upper-case hexadecimal digits.
void append_percent_encoded(std::string& uri, std::string_view bytes);

}  // namespace zv::platform
