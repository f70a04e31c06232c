/*
 * Builds the program's folder paths and passes its folder names to the platform layer, which does
 * the creating and checking; no path is kept between calls.
 */
#include "download/shared/data_folders.h"

#include "platform/folders.h"

namespace zv::folders {
namespace {

constexpr std::string_view kBinFolder = "bin";
constexpr std::string_view kTmpFolder = "tmp";

}  // namespace

std::filesystem::path data_dir() {
    return platform::data_dir(DATA_FOLDER);
}
// Only joins names: the folder may not exist yet, which prepare_bin_dir takes care of.
std::filesystem::path bin_dir() {
    return data_dir() / kBinFolder;
}
std::filesystem::path tmp_dir() {
    return data_dir() / kTmpFolder;
}

Result<std::filesystem::path> prepare_data_dir() {
    return platform::prepare_data_dir(DATA_FOLDER);
}
// The subfolder is passed apart from its parent, so that both can be checked.
Result<std::filesystem::path> prepare_bin_dir() {
    return platform::prepare_data_dir(DATA_FOLDER, kBinFolder);
}
Result<std::filesystem::path> prepare_tmp_dir() {
    return platform::prepare_data_dir(DATA_FOLDER, kTmpFolder);
}

std::optional<std::filesystem::path> trusted_data_dir() {
    return platform::trusted_data_dir(DATA_FOLDER);
}
std::optional<std::filesystem::path> trusted_bin_dir() {
    return platform::trusted_data_dir(DATA_FOLDER, kBinFolder);
}

}  // namespace zv::folders
