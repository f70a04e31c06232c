#pragma once
// The folder line's short French note, in capitals, about why a saved folder is not used and the
// default one is. Pure; any thread.
#include <string>

#include "platform/saved_folder.h"

namespace zv::settings {

// "LECTEUR D: ABSENT", "« CON » : NOM RÉSERVÉ DE WINDOWS", "« Musique. » : POINT OU ESPACE
// FINAL", or "DOSSIER ENREGISTRÉ « Musique » INTROUVABLE" by its last name (the line already
// shows the folder used instead), "DOSSIER ENREGISTRÉ INTROUVABLE" without one.
std::string folder_note(const platform::UnusableFolder& unusable);

}  // namespace zv::settings
