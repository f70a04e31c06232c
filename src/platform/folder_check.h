#pragma once
// The system's half of the data folder's check (folders.h): where the folder lies and how closed
// it must be there, and the two steps on one folder. The shared folders.cpp composes them into
// prepare_ and trusted_; nothing else calls these. Any thread.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zv::platform::folder_check {

// How closed to others the program's folders must be. In the user's own folders they are held to
// what ssh asks of its folder: the user's, and writable by nobody else. In the temporary folder,
// where any user may have made them first, they must be the user's alone.
enum class Privacy { NotWritableByOthers, OwnerOnly };

struct DataFolder {
    std::filesystem::path path;
    Privacy privacy;
};

// Where the data folder `name` lies, read from the environment afresh (the system's
// folders.cpp).
DataFolder locate_data_dir(std::string_view name);

enum class Presence { Missing, Present };

// Whether `folder` may hold the program's files: Missing, Present when it passes, else the
// refusal (see refusal) or the system's words when it cannot be examined. A link planted in the
// folder's place is judged as what it is, never as the folder it points to.
Result<Presence> inspect(const std::filesystem::path& folder, Privacy privacy);

// Creates `folder` private to the user; something already there is no failure (inspect judges
// it). The error is the system's words.
Status create_private(const std::filesystem::path& folder);

// The system's words for a folder that is not there.
std::string missing_text();

// The short French refusal naming `folder` (the shared folders.cpp).
std::string refusal(std::string_view why, const std::filesystem::path& folder);

}  // namespace zv::platform::folder_check
