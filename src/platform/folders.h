#pragma once
// Where the program keeps its files and where results go by default. Every function reads the
// environment afresh on each call and creates nothing; all of them may be called from any thread.
#include <filesystem>
#include <optional>

namespace zv::platform {

// The per-user data folder: XDG_DATA_HOME/ZovezaVorarovero when XDG_DATA_HOME is an absolute
// path, else HOME/.local/share/ZovezaVorarovero, else system_temp_dir()/ZovezaVorarovero.
std::filesystem::path data_dir();
std::filesystem::path bin_dir();      // data_dir()/bin: the installed tools
std::filesystem::path tmp_dir();      // data_dir()/tmp: one job's scratch files
std::filesystem::path config_path();  // data_dir()/config.txt: the two settings

// TMPDIR when set and non-empty, else "/tmp".
std::filesystem::path system_temp_dir();

// The user's download folder as xdg-user-dirs records it (XDG_DOWNLOAD_DIR), else
// HOME/Downloads, else ".". It need not exist.
std::filesystem::path default_download_dir();

// The folder that holds the running executable; empty when it cannot be found.
std::optional<std::filesystem::path> program_dir();

}  // namespace zv::platform
