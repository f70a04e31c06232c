#pragma once
// The desktop's own folder dialog through its file-chooser portal (org.freedesktop.portal.
// FileChooser on the session bus): KDE's on KDE, GNOME's on GNOME, without GTK in this process.
#include <filesystem>
#include <optional>
#include <string_view>

namespace zv::platform {

struct PortalChoice {
    bool shown = false;  // false: no portal to ask; the caller shows its own dialog
    std::optional<std::filesystem::path> folder;  // the chosen folder when one was given back
};

// Interface thread only. Asks the portal for one folder, titled `title`, modal,
// starting in `start` (as pick_folder takes it), and blocks until the user answers. Not shown
// when GTK_USE_PORTAL is "0" (the user asks for GTK's own dialog), when there is no session bus
// (none is ever started for it), or when no portal of version 3 or later (the first that chooses
// folders) answers on it. A portal that goes away while it shows counts as a cancel.
PortalChoice pick_folder_through_portal(const std::filesystem::path& start,
                                         std::string_view title);

}  // namespace zv::platform
