#pragma once
// The desktop's own dialog for choosing one folder.
#include <filesystem>
#include <optional>

namespace zv::platform {

// Interface thread only, and always the same thread: the toolkit behind the dialog is set up on
// the first call and bound to that thread. Shows the dialog modal, with no owner window and no
// title of its own, and blocks until it closes; nothing else of the program is drawn meanwhile.
// It starts in `start` when that is not empty, is valid text (UTF-8, or UTF-16 without unpaired
// surrogates) and names an existing folder, a leading "\\?\" prefix removed first, else where
// the desktop chooses. The chosen folder's path, or nothing when the dialog was cancelled,
// could not be shown (no display) or gave back no local path.
std::optional<std::filesystem::path> pick_folder(const std::filesystem::path& start);

}  // namespace zv::platform
