#pragma once
// Whether a folder kept in the settings can take the files of this run. Any thread.
#include <filesystem>
#include <optional>
#include <string>

namespace zv::platform {

// Why a saved folder cannot be used as it is named.
struct UnusableFolder {
    enum class Why {
        MissingDrive,        // a drive letter whose drive is not there: `name` is "D:"
        ReservedName,        // a name Windows keeps for its devices: `name` is that part
        TrailingDotOrSpace,  // a name Windows would cut short: `name` is that part
        Missing,             // no such folder: `name` is its last name, empty when it has none
    };
    Why why;
    std::string name;  // UTF-8, characters that are none replaced
};

// Nothing when `folder` is an existing folder this system can write under its own name;
// otherwise why not. Windows' devices are CON, NUL, AUX, PRN, COM1 to COM9 and LPT1 to LPT9,
// with or without an extension; a trailing dot or space is dropped by Windows, so that another
// folder than the one named would be used. Other systems take every name as it is.
std::optional<UnusableFolder> unusable_saved_folder(const std::filesystem::path& folder);

}  // namespace zv::platform
