#pragma once
// Where the program keeps its files and where results go by default. Every function reads the
// environment afresh on each call and creates nothing; all of them may be called from any thread.
#include <filesystem>
#include <optional>

namespace zv::platform {

// The per-user data folder, "ZovezaVorarovero" in the system's place for such folders:
// - Windows: in LOCALAPPDATA when it is set (an empty value leaves the folder relative to the
//   current one), else in system_temp_dir();
// - Linux: in XDG_DATA_HOME when that is an absolute path, else in HOME/.local/share, else in
//   system_temp_dir().
std::filesystem::path data_dir();
std::filesystem::path bin_dir();      // data_dir()/bin: the installed tools
std::filesystem::path tmp_dir();      // data_dir()/tmp: one job's scratch files
std::filesystem::path config_path();  // data_dir()/config.txt: the two settings

// The system's temporary folder for this user: on Windows as GetTempPath2W (where the system
// has it) or else GetTempPathW reports it, empty when neither can; on Linux TMPDIR when set and
// non-empty, else "/tmp".
std::filesystem::path system_temp_dir();

// The user's download folder; it need not exist. Windows: USERPROFILE joined with "Downloads",
// else ".". Linux: as xdg-user-dirs records it (XDG_DOWNLOAD_DIR), else HOME/Downloads, else ".".
std::filesystem::path default_download_dir();

// The folder that holds the running executable; empty when it cannot be found.
std::optional<std::filesystem::path> program_dir();

}  // namespace zv::platform
