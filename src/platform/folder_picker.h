#pragma once
// The desktop's own dialog for choosing one folder.
#include <filesystem>
#include <optional>
#include <string_view>

namespace zv::platform {

// Interface thread only, and always the same thread: the toolkit behind the dialog is set up on
// the first call and bound to that thread. Shows the dialog modal, titled `title` (UTF-8),
// and blocks until it closes; nothing else of the program is drawn meanwhile. It belongs to the
// program's window (on Windows the visible top-level window of the calling thread, on X the
// viewable top-level window of this process): it stays above that window, which takes no input
// while it shows. Without such a window it belongs to none.
// It starts in `start` when that is not empty, is valid text (UTF-8, or UTF-16 without unpaired
// surrogates) and names an existing folder, a leading "\\?\" prefix removed first, else where
// the desktop chooses. The chosen folder's path, or nothing when the dialog was cancelled,
// could not be shown (no display) or gave back no local path.
std::optional<std::filesystem::path> pick_folder(const std::filesystem::path& start,
                                                 std::string_view title);

}  // namespace zv::platform
