#pragma once
// The output folder made sure of before a job does anything else, so that a folder the job
// could never write into fails it at once, in French, and not after the whole download.
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace zv::job {

inline constexpr std::string_view FOLDER_IS_A_FILE = "UN FICHIER PORTE LE NOM DU DOSSIER";
inline constexpr std::string_view FOLDER_CANNOT_BE_MADE = "IMPOSSIBLE DE CRÉER LE DOSSIER";
inline constexpr std::string_view FOLDER_NOT_WRITABLE = "ÉCRITURE IMPOSSIBLE DANS LE DOSSIER";
inline constexpr std::string_view FOLDER_PATH_TOO_LONG =
    "CHEMIN DU DOSSIER TROP LONG \xC2\xB7 CHOISISSEZ UN DOSSIER PLUS COURT";

// Worker thread. Creates `folder` with its missing parents when it does not exist, then makes
// and removes a probe file in it. The error is one of the messages above: something that is not
// a folder stands at the place of `folder` or of one of its parents; the folder cannot be
// created (rights, a read-only disk); no file can be created in it; either failed because the
// path is longer than the system takes. Creation and probe failures are read by the system's
// number: a refused access adds what to do about it (write_refused_advice).
Status check_output_folder(const std::filesystem::path& folder);

}  // namespace zv::job
