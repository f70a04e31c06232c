#pragma once
// Where a program keeps its files and where results go by default. Every function reads the
// environment afresh on each call; all of them may be called from any thread. Only
// prepare_data_dir creates anything.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/result.h"

namespace zv::platform {

// The per-user data folder named `name` (a plain folder name) in the system's place for such
// folders:
// - Windows: in LOCALAPPDATA when it is set (an empty value leaves the folder relative to the
//   current one), else in system_temp_dir() as `name`, "-" and the user's security identifier
//   ("S-1-5-21-…");
// - Linux: in XDG_DATA_HOME when that is an absolute path, else in HOME/.local/share, else in
//   system_temp_dir() as `name`, "-" and the user id, so that users sharing that temporary
//   folder each get their own.
std::filesystem::path data_dir(std::string_view name);

// Nothing in a data folder is run, read or written before the folder has passed a check: it
// must be a folder (not a link to one) that belongs to the current user and that nobody else may
// write into; in the temporary folder every user shares, nobody else may even enter it. The same
// holds for the folders the program keeps in it. Anyone who could write there could plant the
// programs a job runs.

// The data folder `name`, or its `subfolder` (a plain folder name; empty for the data folder
// itself), ready for the program's files: whichever of the two is missing is created private to
// the user (missing parents of the data folder as usual), then each is checked. The error is
// the job's message: the system's words when a folder cannot be made, else a short refusal
// naming the folder.
Result<std::filesystem::path> prepare_data_dir(std::string_view name,
                                               std::string_view subfolder = {});

// The data folder `name`, or its `subfolder`, when it exists and passes the check, as does the
// data folder; nothing when either is missing, refused or cannot be examined. Creates nothing.
std::optional<std::filesystem::path> trusted_data_dir(std::string_view name,
                                                      std::string_view subfolder = {});

// The system's temporary folder for this user: on Windows as GetTempPath2W (where the system
// has it) or else GetTempPathW reports it, empty when neither can; on Linux TMPDIR when set and
// non-empty, else "/tmp".
std::filesystem::path system_temp_dir();

// The user's download folder; it need not exist. Windows: the Downloads known folder, where the
// user may have moved it, else USERPROFILE joined with "Downloads", else ".". Linux: as
// xdg-user-dirs records it (XDG_DOWNLOAD_DIR), else HOME/Downloads, else ".".
std::filesystem::path default_download_dir();

// The folder that holds the running executable; empty when it cannot be found.
std::optional<std::filesystem::path> program_dir();

}  // namespace zv::platform
