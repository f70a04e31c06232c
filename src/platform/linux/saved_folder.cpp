#include "platform/saved_folder.h"

#include <system_error>

#include "platform/utf8_text.h"

namespace zv::platform {

// Every name is a name here; only a folder that is not there, or is no folder, cannot be used.
// The note names the folder by its own last name: the line already shows the folder used instead.
std::string saved_folder_note(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return {};
    std::filesystem::path name = folder.filename();
    if (name.empty())  // a path that ends in "/"
        name = folder.parent_path().filename();
    if (name.empty())
        return "DOSSIER ENREGISTR\u00C9 INTROUVABLE";
    return "DOSSIER ENREGISTR\u00C9 \u00AB " + decode_utf8_lossy(name.native()) +
           " \u00BB INTROUVABLE";
}

}  // namespace zv::platform
