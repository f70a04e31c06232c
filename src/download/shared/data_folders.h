#pragma once
// The program's data folder and the folders it keeps there, in the system's place for per-user
// data (platform/folders.h, which also says how each is checked before use). Every function reads
// the environment afresh on each call; any thread. Only the prepare_ functions create anything.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/result.h"

namespace zv::folders {

// The data folder's name, as the user finds it among the system's per-user data folders.
inline constexpr std::string_view DATA_FOLDER = "ZovezaVorarovero";

std::filesystem::path data_dir();
std::filesystem::path bin_dir();  // data_dir()/bin: the installed tools
std::filesystem::path tmp_dir();  // data_dir()/tmp: one job's scratch files

// The data folder, or its bin or tmp, ready for the program's files (missing ones made private
// to the user, then each checked). The error is the job's message.
Result<std::filesystem::path> prepare_data_dir();
Result<std::filesystem::path> prepare_bin_dir();
Result<std::filesystem::path> prepare_tmp_dir();

// The data folder, or its bin, when it exists and passes the check; nothing when it is missing,
// refused or cannot be examined. Creates nothing.
std::optional<std::filesystem::path> trusted_data_dir();
std::optional<std::filesystem::path> trusted_bin_dir();

}  // namespace zv::folders
