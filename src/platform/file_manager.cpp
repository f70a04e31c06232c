#include "platform/file_manager.h"

#include <system_error>
#include <thread>
#include <utility>

#include "platform/file_manager_steps.h"

namespace zv::platform {
namespace {

namespace fs = std::filesystem;

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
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

void append_percent_encoded(std::string& uri, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (is_unreserved(c) || c == '/') {
            uri += byte;
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xF];
        }
    }
}

bool show_result_and_wait(const std::optional<fs::path>& file, const fs::path& folder) {
    if (file && is_existing_regular_file(*file)) {
        if (auto path = absolute_path(*file); path && show_selected(*path))
            return true;
    }
    const std::optional<fs::path> path = absolute_path(folder);
    return path && open_folder(*path);
}

void show_result(std::optional<fs::path> file, fs::path folder, std::function<void()> unshown) {
    try {
        std::thread([file = std::move(file), folder = std::move(folder),
                     unshown = std::move(unshown)] {
            try {
                if (!show_result_and_wait(file, folder) && unshown)
                    unshown();
            } catch (...) {
                // Out of memory on a thread nobody waits for: the request is dropped.
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: opening the folder is not worth more than that.
    }
}

}  // namespace zv::platform
