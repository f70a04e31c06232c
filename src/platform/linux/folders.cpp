#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace zv::platform {
namespace {

constexpr const char* kAppFolder = "ZovezaVorarovero";
constexpr const char* kBinFolder = "bin";
constexpr const char* kTmpFolder = "tmp";

// An environment value, or nothing when the variable is unset or empty.
std::optional<std::string> env_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// XDG base directories count only when they are absolute paths.
std::optional<std::filesystem::path> xdg_dir(const char* variable, const char* home_relative) {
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
    if (text.starts_with(kHome) && (text.size() == kHome.size() || text[kHome.size()] == '/')) {
        auto home = env_value("HOME");
        if (!home) return std::nullopt;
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

// How closed to others the program's folders must be. In the user's own folders they are held to
// what ssh asks of its folder: the user's, and writable by nobody else. In the temporary folder,
// where any user may have made them first, they must be the user's alone (mode 0700).
enum class Privacy { NotWritableByOthers, OwnerOnly };

struct DataFolder {
    std::filesystem::path path;
    Privacy privacy;
};

DataFolder locate_data_dir() {
    if (auto base = xdg_dir("XDG_DATA_HOME", ".local/share"))
        return {*base / kAppFolder, Privacy::NotWritableByOthers};
    return {system_temp_dir() / (std::string(kAppFolder) + "-" + std::to_string(::geteuid())),
            Privacy::OwnerOnly};
}

std::string system_text(int error) {
    return std::system_category().message(error);
}

std::string refusal(std::string_view why, const std::filesystem::path& folder) {
    return "Dossier de données refusé : " + std::string(why) + " (" + folder.string() + ")";
}

enum class Presence { Missing, Present };

// Whether `folder` may hold the program's files. lstat, so that a link planted in its place is
// seen as what it is rather than as the folder it points to.
Result<Presence> inspect(const std::filesystem::path& folder, Privacy privacy) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return Presence::Missing;
        return Error{system_text(errno)};
    }
    if (S_ISLNK(status.st_mode))
        return Error{refusal("lien symbolique", folder)};
    if (!S_ISDIR(status.st_mode))
        return Error{system_text(ENOTDIR)};
    if (status.st_uid != ::geteuid())
        return Error{refusal("appartient à un autre utilisateur", folder)};
    const mode_t bits = status.st_mode & 07777;
    if ((bits & (S_IWGRP | S_IWOTH)) != 0)
        return Error{refusal("modifiable par d'autres", folder)};
    if (privacy == Privacy::OwnerOnly && bits != S_IRWXU)
        return Error{refusal("droits autres que 0700", folder)};
    return Presence::Present;
}

// Creates `folder` for the user alone unless it exists, then checks whatever is there: one that
// someone else made first, even a moment ago, is judged like any other.
Status make_private(const std::filesystem::path& folder, Privacy privacy) {
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return Error{system_text(errno)};
    auto found = inspect(folder, privacy);
    if (!found)
        return Error{found.error()};
    if (found.value() == Presence::Missing)
        return Error{system_text(ENOENT)};
    return Ok{};
}

Result<DataFolder> prepare_data_folder() {
    DataFolder data = locate_data_dir();
    std::error_code error;
    std::filesystem::create_directories(data.path.parent_path(), error);
    if (error)
        return Error{error.message()};
    if (Status made = make_private(data.path, data.privacy); !made)
        return Error{made.error()};
    return data;
}

Result<std::filesystem::path> prepare_data_subdir(const char* name) {
    auto data = prepare_data_folder();
    if (!data)
        return Error{data.error()};
    std::filesystem::path folder = data.value().path / name;
    if (Status made = make_private(folder, data.value().privacy); !made)
        return Error{made.error()};
    return folder;
}

// `folder` (the data folder or below it) when every folder from the data folder down to it
// exists and passes.
std::optional<std::filesystem::path> trusted(const DataFolder& data,
                                             const std::filesystem::path& folder) {
    for (const std::filesystem::path& step : {data.path, folder}) {
        auto found = inspect(step, data.privacy);
        if (!found || found.value() == Presence::Missing)
            return std::nullopt;
    }
    return folder;
}

}  // namespace

std::filesystem::path system_temp_dir() {
    if (auto tmp = env_value("TMPDIR")) return *tmp;
    return "/tmp";
}

std::filesystem::path data_dir() {
    return locate_data_dir().path;
}

std::filesystem::path bin_dir() {
    return data_dir() / kBinFolder;
}
std::filesystem::path tmp_dir() {
    return data_dir() / kTmpFolder;
}
std::filesystem::path config_path() { return data_dir() / "config.txt"; }

Result<std::filesystem::path> prepare_data_dir() {
    auto data = prepare_data_folder();
    if (!data)
        return Error{data.error()};
    return std::move(data).value().path;
}
Result<std::filesystem::path> prepare_bin_dir() {
    return prepare_data_subdir(kBinFolder);
}
Result<std::filesystem::path> prepare_tmp_dir() {
    return prepare_data_subdir(kTmpFolder);
}

std::optional<std::filesystem::path> trusted_data_dir() {
    const DataFolder data = locate_data_dir();
    return trusted(data, data.path);
}

std::optional<std::filesystem::path> trusted_bin_dir() {
    const DataFolder data = locate_data_dir();
    return trusted(data, data.path / kBinFolder);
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
