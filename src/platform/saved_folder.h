#pragma once
// Whether a folder kept in the settings can take the files of this run. Any thread.
#include <filesystem>
#include <string>

namespace zv::platform {

// Empty when `folder` is an existing folder this system can write under its own name; otherwise
// the short French note the folder line shows, in capitals, about why the default folder is used
// instead: a drive that is not there ("LECTEUR D: ABSENT"), a name Windows keeps for its devices
// (CON, NUL, AUX, PRN, COM1 to COM9, LPT1 to LPT9, with or without an extension) or one it would
// cut short (a trailing dot or space, which it drops, so that another folder than the one
// named would be used), or no such folder ("DOSSIER ENREGISTRÉ « Musique » INTROUVABLE", by its
// last name).
std::string saved_folder_note(const std::filesystem::path& folder);

}  // namespace zv::platform
