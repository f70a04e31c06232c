#include "platform/saved_folder.h"

#include <system_error>

namespace zv::platform {

// Every name is a name here; only a folder that is not there, or is no folder, cannot be used.
std::string saved_folder_note(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return {};
    return "DOSSIER ENREGISTR\u00C9 INTROUVABLE";
}

}  // namespace zv::platform
