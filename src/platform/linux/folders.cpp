/*
 * Finds the folders the program uses on Linux from environment variables, the user-dirs file and
 * /proc. Lookups try their sources in order and take the first that answers: the download folder
 * comes from user-dirs.dirs, then HOME, then the current directory. The data, download and
 * temporary folder functions end in a fallback that needs no variable, while program_dir can
 * return nothing. Nothing here creates a folder or checks that it exists.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/folder_check.h"

namespace zv::platform {
namespace {

// An environment value, or nothing when the variable is unset or empty.
std::optional<std::string> env_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// XDG base directories count only when they are absolute paths.
std::optional<std::filesystem::path> xdg_dir(const char* variable, const char* home_relative) {
    // A relative value is passed over as if unset, so XDG_DATA_HOME=data falls through to HOME.
    // front() needs a non-empty string, which env_value ensures.
    if (auto value = env_value(variable); value && value->front() == '/') return *value;
    if (auto home = env_value("HOME")) return std::filesystem::path(*home) / home_relative;
    return std::nullopt;
}

// One value of user-dirs.dirs, as xdg-user-dirs writes it: "$HOME/relative" or "/absolute",
// double-quoted, with backslash escapes.
std::optional<std::filesystem::path> parse_user_dir(std::string_view value) {
    if (value.size() < 2 || value.front() != '"') return std::nullopt;
    value.remove_prefix(1);
    std::string text;
    bool closed = false;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            text += value[++i];
        } else if (value[i] == '"') {
            closed = true;
            break;
        } else {
            text += value[i];
        }
    }
    if (!closed) return std::nullopt;
    constexpr std::string_view kHome = "$HOME";
    // The character after $HOME must be a slash or the end, so $HOMEWORK/x is not taken for the
    // home folder.
    if (text.starts_with(kHome) && (text.size() == kHome.size() || text[kHome.size()] == '/')) {
        auto home = env_value("HOME");
        if (!home) return std::nullopt;
        // Leading slashes must go, because joining an absolute path would discard the home part:
        // /Downloads becomes Downloads before it is joined to /home/u.
        std::string rest = text.substr(kHome.size());
        while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
        return rest.empty() ? std::filesystem::path(*home) : std::filesystem::path(*home) / rest;
    }
    if (text.starts_with('/')) return std::filesystem::path(text);
    return std::nullopt;
}

std::optional<std::filesystem::path> xdg_download_dir() {
    auto config = xdg_dir("XDG_CONFIG_HOME", ".config");
    if (!config) return std::nullopt;
    // If the file cannot be opened, the first getline fails and the result is nothing.
    std::ifstream file(*config / "user-dirs.dirs");
    std::optional<std::filesystem::path> found;
    constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
    for (std::string line; std::getline(file, line);) {
        std::string_view view(line);
        while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
        if (!view.starts_with(kKey)) continue;
        // The file is a shell fragment: a later assignment overrides an earlier one.
        if (auto dir = parse_user_dir(view.substr(kKey.size()))) found = dir;
    }
    return found;
}

}  // namespace

std::filesystem::path system_temp_dir() {
    if (auto tmp = env_value("TMPDIR")) return *tmp;
    return "/tmp";
}

folder_check::DataFolder folder_check::locate_data_dir(std::string_view name) {
    if (auto base = xdg_dir("XDG_DATA_HOME", ".local/share"))
        return {*base / name, Privacy::NotWritableByOthers};
    // The temporary folder is usually shared between users, so the user id goes into the name: app
    // becomes app-1000 for user 1000.
    return {system_temp_dir() / (std::string(name) + "-" + std::to_string(::geteuid())),
            Privacy::OwnerOnly};
}

std::filesystem::path default_download_dir() {
    if (auto dir = xdg_download_dir()) return *dir;
    if (auto home = env_value("HOME")) return std::filesystem::path(*home) / "Downloads";
    return ".";
}

std::optional<std::filesystem::path> program_dir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path()) return std::nullopt;
    return exe.parent_path();
}

}  // namespace zv::platform
