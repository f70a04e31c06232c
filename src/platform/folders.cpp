#include "platform/folders.h"

#include <string>
#include <system_error>
#include <utility>

#include "platform/folder_check.h"
#include "platform/path_text.h"

// The check of a data folder and the folders kept in it, the same on every system; how one
// folder is made and judged is the system's (folder_check.h).
namespace zv::platform {
namespace {

using folder_check::DataFolder;
using folder_check::Presence;

// Creates `folder` for the user alone unless it exists, then checks whatever is there: one that
// someone else made first, even a moment ago, is judged like any other.
Status make_private(const std::filesystem::path& folder, folder_check::Privacy privacy) {
    if (Status made = folder_check::create_private(folder); !made)
        return made;
    auto found = folder_check::inspect(folder, privacy);
    if (!found)
        return found.failure();
    if (found.value() == Presence::Missing)
        return Error{folder_check::missing_text()};
    return Ok{};
}

Result<DataFolder> prepare_data_folder(std::string_view name) {
    DataFolder data = folder_check::locate_data_dir(name);
    // A data folder relative to the current one has no parent to make.
    if (const std::filesystem::path parent = data.path.parent_path(); !parent.empty()) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error)
            return Error{error.message()};
    }
    if (Status made = make_private(data.path, data.privacy); !made)
        return made.failure();
    return data;
}

// `folder` (the data folder or below it) when every folder from the data folder down to it
// exists and passes.
std::optional<std::filesystem::path> trusted(const DataFolder& data,
                                             const std::filesystem::path& folder) {
    for (const std::filesystem::path& step : {data.path, folder}) {
        auto found = folder_check::inspect(step, data.privacy);
        if (!found || found.value() == Presence::Missing)
            return std::nullopt;
    }
    return folder;
}

}  // namespace

std::string folder_check::refusal(std::string_view why, const std::filesystem::path& folder) {
    return "Dossier de données refusé : " + std::string(why) + " (" + path_text(folder) + ")";
}

std::filesystem::path data_dir(std::string_view name) {
    return folder_check::locate_data_dir(name).path;
}

Result<std::filesystem::path> prepare_data_dir(std::string_view name, std::string_view subfolder) {
    auto data = prepare_data_folder(name);
    if (!data)
        return data.failure();
    if (subfolder.empty())
        return std::move(data).value().path;
    std::filesystem::path folder = data.value().path / subfolder;
    if (Status made = make_private(folder, data.value().privacy); !made)
        return made.failure();
    return folder;
}

std::optional<std::filesystem::path> trusted_data_dir(std::string_view name,
                                                      std::string_view subfolder) {
    const DataFolder data = folder_check::locate_data_dir(name);
    return trusted(data, subfolder.empty() ? data.path : data.path / subfolder);
}

}  // namespace zv::platform
