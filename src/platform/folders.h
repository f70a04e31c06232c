#pragma once
// Where the program keeps its files and where results go by default. Every function reads the
// environment afresh on each call; all of them may be called from any thread. Only the prepare_
// functions create anything.
#include <filesystem>
#include <optional>

#include "platform/result.h"

namespace zv::platform {

// The per-user data folder, "ZovezaVorarovero" in the system's place for such folders:
// - Windows: in LOCALAPPDATA when it is set (an empty value leaves the folder relative to the
//   current one), else in system_temp_dir() as "ZovezaVorarovero-" and the user's security
//   identifier ("S-1-5-21-…");
// - Linux: in XDG_DATA_HOME when that is an absolute path, else in HOME/.local/share, else in
//   system_temp_dir() as "ZovezaVorarovero-" and the user id, so that users sharing that
//   temporary folder each get their own.
std::filesystem::path data_dir();
std::filesystem::path bin_dir();  // data_dir()/bin: the installed tools
std::filesystem::path tmp_dir();  // data_dir()/tmp: one job's scratch files

// Nothing in the data folder is run, read or written before the folder has passed a check: it
// must be a folder (not a link to one) that belongs to the current user and that nobody else may
// write into; in the temporary folder every user shares, nobody else may even enter it. The same
// holds for its bin and tmp. Anyone who could write there could plant the tools a job runs.

// The data folder, or its bin or tmp, ready for the program's files: whichever of them is
// missing is created private to the user (missing parents of the data folder as usual), then
// each is checked. The error is the job's message: the system's words when a folder cannot be
// made, else a short French refusal naming the folder.
Result<std::filesystem::path> prepare_data_dir();
Result<std::filesystem::path> prepare_bin_dir();
Result<std::filesystem::path> prepare_tmp_dir();

// The data folder, or its bin, when it exists and passes the check; nothing when it is missing,
// refused or cannot be examined. Creates nothing.
std::optional<std::filesystem::path> trusted_data_dir();
std::optional<std::filesystem::path> trusted_bin_dir();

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
